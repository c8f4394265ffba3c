/*
 * Implements the tests' scripting of message boxes, file dialogs and font dialogs through one
 * process-wide TsStandIn, ScriptedOperator, which the library consults while it shows them. The
 * static script classes only write that object's shared state under its mutex, while its overrides
 * read that state on whichever thread shows the box. Hooks and scripts are copied out under the
 * lock and called after it is released, so they may call the script functions themselves without
 * deadlocking. The count of boxes showing is atomic and is kept outside the lock.
 */
#include "tessel/testing/TsDialogScripts.h"

#include "tessel/qt/TsStandIn.h"

#include <QDialog>
#include <QObject>

#include <atomic>
#include <deque>
#include <mutex>

namespace {

// The tests' stand-in: answers as scripted, and counts every box, scripted or not.
class ScriptedOperator final : public TsStandIn {
public:
    // Guards every field below except boxesShowing.
    std::mutex mutex;
    // While false, boxAnswer gives no answer and the box waits for the operator.
    bool boxesOn = false;
    std::deque<TsAnswer> boxAnswers;
    std::vector<TsMessageBox::Record> boxesShown;
    std::function<void()> beforeBox;
    TsFileDialogScript::Script fileScript;
    TsFontDialogScript::Script fontScript;
    // Raised as boxAnswer starts, lowered when the dialog is destroyed, read by showing() without
    // the mutex.
    std::atomic<int> boxesShowing{0};

    void boxStarting() override {
        std::function<void()> hook;
        {
            std::lock_guard lock(mutex);
            // Called only after the lock is released, so a hook may call beforeShow or stop.
            hook = beforeBox;
        }
        if (hook)
            hook();
    }

    std::optional<TsAnswer> boxAnswer(QDialog& box, const TsMessageBox::Record&,
                                      TsAnswer defaultAnswer) override {
        // Counted before boxesOn is checked, so unscripted boxes count as well.
        ++boxesShowing;
        QObject::connect(&box, &QObject::destroyed, [this] { --boxesShowing; });
        std::lock_guard lock(mutex);
        if (!boxesOn)
            return std::nullopt;
        // With scripting on and the queue empty the box takes its default: after answers({yes}), a
        // first box gets yes and a second its default button.
        if (boxAnswers.empty())
            return defaultAnswer;
        const TsAnswer a = boxAnswers.front();
        boxAnswers.pop_front();
        return a;
    }

    void boxAnswered(const TsMessageBox::Record& what) override {
        std::lock_guard lock(mutex);
        boxesShown.push_back(what);
    }

    std::optional<bool> chooseFile(TsFileDialog::Settings& settings) override {
        TsFileDialogScript::Script script;
        {
            std::lock_guard lock(mutex);
            // Copied, so a set() from another thread while the script runs leaves the running
            // script alone.
            script = fileScript;
        }
        if (!script)
            return std::nullopt;
        return script(settings);
    }

    std::optional<bool> chooseFont(TsFont& font, const TsString& title) override {
        TsFontDialogScript::Script script;
        {
            std::lock_guard lock(mutex);
            script = fontScript;
        }
        if (!script)
            return std::nullopt;
        return script(font, title);
    }
};

// Stands in from the moment a test program loads this library, so that showing() counts
// the boxes shown before any script was set; it lives as long as the process.
ScriptedOperator& standIn() {
    // Made on the first call and never deleted, so it outlives static destruction and every
    // connection made in boxAnswer.
    static ScriptedOperator* const s = [] {
        auto* made = new ScriptedOperator;
        tsSetStandIn(made);
        return made;
    }();
    return *s;
}
[[maybe_unused]] const bool standingIn = (standIn(), true);

} // namespace

void TsMessageBoxScript::answers(std::initializer_list<TsAnswer> list) {
    answers(std::vector<TsAnswer>(list));
}

void TsMessageBoxScript::answers(const std::vector<TsAnswer>& list) {
    std::lock_guard lock(standIn().mutex);
    standIn().boxesOn = true;
    // Appends, so two calls queue both lists in order.
    standIn().boxAnswers.insert(standIn().boxAnswers.end(), list.begin(), list.end());
}

void TsMessageBoxScript::beforeShow(std::function<void()> hook) {
    std::lock_guard lock(standIn().mutex);
    standIn().beforeBox = std::move(hook);
}

// Leaves the file and font scripts and the showing count as they are.
void TsMessageBoxScript::stop() {
    std::lock_guard lock(standIn().mutex);
    standIn().boxesOn = false;
    standIn().boxAnswers.clear();
    standIn().boxesShown.clear();
    standIn().beforeBox = nullptr;
}

std::vector<TsMessageBox::Record> TsMessageBoxScript::shown() {
    std::lock_guard lock(standIn().mutex);
    return standIn().boxesShown;
}

std::size_t TsMessageBoxScript::unused() {
    std::lock_guard lock(standIn().mutex);
    return standIn().boxAnswers.size();
}

int TsMessageBoxScript::showing() {
    return standIn().boxesShowing.load();
}

void TsFileDialogScript::set(Script script) {
    std::lock_guard lock(standIn().mutex);
    // An empty Script makes chooseFile answer with no value again.
    standIn().fileScript = std::move(script);
}

void TsFontDialogScript::set(Script script) {
    std::lock_guard lock(standIn().mutex);
    standIn().fontScript = std::move(script);
}
