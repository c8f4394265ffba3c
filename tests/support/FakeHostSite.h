// A scripted main window and transaction window for the host request tests: they record
// what the requests report and answer message boxes from a queue.
#pragma once

#include "host/QKHostSite.h"
#include "host/QKHostTransaction.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

class FakeHostSite : public QKHostSite {
public:
    TsString host = "127.0.0.1";
    TsString portText;
    TsString user = "bob";
    TsString pass = "s3cret";
    bool logging = true;
    std::deque<TsAnswer> answers; // message box answers, taken in order (Cancel when empty)
    TsString source;              // what generateSource gives
    bool generated = false;       // and whether the trees held anything
    QKImportResult importResult = QKImportResult::Imported;
    bool merge = false;

    std::mutex m; // boxes may come from the jobs' threads
    std::vector<TsString> statuses;
    std::vector<sHostBox> boxes;
    std::vector<unsigned long> commands;
    std::vector<std::string> calls; // menus and placeholders, in order
    std::vector<std::pair<TsString, bool>> imports;
    std::vector<float> levels;
    int sourceModified = -1;

    TsString hostName() override { return host; }
    TsString port() override { return portText; }
    TsString userName() override { return user; }
    TsString password() override { return pass; }
    bool logTransactions() override { return logging; }
    TsString programVersion() override { return "5.1.0.1"; }
    TsString languageVersion() override { return "1.0"; }
    void setStatusText(const TsString& t) override { statuses.push_back(t); }
    TsAnswer messageBox(const sHostBox& b) override {
        std::lock_guard l(m);
        boxes.push_back(b);
        if (answers.empty())
            return TsAnswer::cancel;
        TsAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    void setServerLevel(float level) override { levels.push_back(level); }
    void sendCommand(unsigned long id) override { commands.push_back(id); }
    void enableMenus(bool on) override { calls.push_back(on ? "menus on" : "menus off"); }
    void showRightOpening(bool on) override { calls.push_back(on ? "opening on" : "opening off"); }
    void showRightSaving(bool on) override { calls.push_back(on ? "saving on" : "saving off"); }
    QKGeneratedSource generateSource() override { return {source, generated}; }
    QKImportResult importSource(const TsString& text, bool clear) override {
        imports.emplace_back(text, clear);
        return importResult;
    }
    bool mergeMode() override { return merge; }
    void setSourceModified(bool v) override { sourceModified = v; }
};

// The transaction window's text as lines joined by line feeds. textLength can be
// scripted per call to put the window at an exact length.
class FakeTransactionLog : public QKTransactionLog {
public:
    std::string content;
    std::deque<std::size_t> scriptedLengths;
    int redrawOffs = 0;
    bool visible = true;

    bool exists() override { return true; }
    bool isVisible() override { return visible; }
    void setRedraw(bool on) override { redrawOffs += on ? 0 : 1; }
    std::size_t textLength() override {
        if (scriptedLengths.empty())
            return content.size();
        std::size_t n = scriptedLengths.front();
        scriptedLengths.pop_front();
        return n;
    }
    void addLine(const TsString& line) override {
        if (lines_++ > 0)
            content += '\n';
        content += line.str();
    }
    std::size_t numberOfLines() override { return lines_; }
    void setCursorToLine(std::size_t line) override { cursorLine = line; }
    TsString text() override { return TsString(content); }
    void removeAll() override {
        content.clear();
        lines_ = 0;
    }
    std::size_t cursorLine = 0;

private:
    std::size_t lines_ = 0;
};

// A site for the requests a test hands it to, and a transaction window installed for one
// test.
struct HostFixtureScope {
    FakeHostSite site;
    FakeTransactionLog log;
    HostFixtureScope() { setTransactionWindow(&log); }
    ~HostFixtureScope() { setTransactionWindow(nullptr); }
};
