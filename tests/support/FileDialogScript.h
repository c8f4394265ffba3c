// Plays the operator in the file dialogs: each dialog answers with the next queued name
// ("" cancels; an empty queue cancels too), and every dialog shown is recorded.
#pragma once

#include "tessel/qt/TsFileDialog.h"
#include "tessel/testing/TsDialogScripts.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace FileDialogScript {
struct Record {
    TsString title, okText, initialFileName;
    bool save = false;
};
struct State {
    std::mutex mutex;
    std::deque<TsString> answers;
    std::vector<Record> shown;
};
inline State& state() {
    static State s;
    return s;
}
inline void scriptAnswers(const std::vector<TsString>& names) {
    {
        std::lock_guard lock(state().mutex);
        state().answers.insert(state().answers.end(), names.begin(), names.end());
    }
    TsFileDialogScript::set([](TsFileDialog::Settings& s) {
        std::lock_guard lock(state().mutex);
        state().shown.push_back({s.title, s.okText, s.fileName, s.save});
        TsString answer;
        if (!state().answers.empty()) {
            answer = state().answers.front();
            state().answers.pop_front();
        }
        if (answer.isEmpty())
            return false;
        s.fileName = answer;
        return true;
    });
}
inline void stopScripting() {
    TsFileDialogScript::set(nullptr);
    std::lock_guard lock(state().mutex);
    state().answers.clear();
    state().shown.clear();
}
// Names queued that no dialog has taken yet.
inline std::size_t unused() {
    std::lock_guard lock(state().mutex);
    return state().answers.size();
}
inline std::vector<Record> shown() {
    std::lock_guard lock(state().mutex);
    return state().shown;
}
} // namespace FileDialogScript
