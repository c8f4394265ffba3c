#include "gui/QKTextFindDialog.h"

#include "gui/QKHelp.h"
#include "gui/QKMainWindow.h"
#include "gui/core/QKSettingsProfile.h"
#include "gui/core/QKTextFindRules.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsMessageBox.h"

namespace {

enum : unsigned long {
    idClient = 2301,
    idRow = 2302,
    idButtons = 2304,
    idLabel = 2305,
    idCombo = 2306,
    idFind = 2307,
    idCancel = 2308,
    idHelp = 2309,
    idCase = 2310,
    idReverse = 2311,
    cancelKey = 2,
};
} // namespace

QKTextFindDialog::QKTextFindDialog(QKSettingsStore& settings, QKMainWindow* main, unsigned long id,
                                   TsMultiLineEdit* text, bool reverse, TsWindow* owner)
    // The owner is recorded but the dialog's window is not tied to the owner's: the text
    // window may go while the dialog stays, and the dialog must then neither vanish under
    // its own object nor touch the text control (see find()).
    : TsFrameWindow(id, nullptr, nullptr, dialogStyle), client_(idClient, this),
      findRow_(idRow, &client_), label_(idLabel, &findRow_),
      findCombo_(idCombo, &findRow_, TsComboBox::dropDown), optionsRow_(idRow, &client_),
      caseBox_(idCase, &optionsRow_), reverseBox_(idReverse, &optionsRow_),
      buttons_(idButtons, &client_, TsSetCanvas::horizontal), findButton_(idFind, &buttons_),
      cancelButton_(idCancel, &buttons_), helpButton_(idHelp, &buttons_), text_(text), main_(main),
      settings_(settings) {
    setOwner(owner);
    handleEventsFor(this);
    setClient(&client_);
    client_.addToCell(&findRow_, 1, 1).addToCell(&optionsRow_, 1, 2).addToCell(&buttons_, 1, 3);
    client_.setColumnWidth(1, 0, true);
    findRow_.addToCell(&label_, 1, 1).addToCell(&findCombo_, 2, 1);
    findRow_.setColumnWidth(2, 0, true);
    optionsRow_.addToCell(&caseBox_, 1, 1).addToCell(&reverseBox_, 2, 1);
    label_.setText(TsStringTable::get(textFindPrompt));
    caseBox_.setText(TsStringTable::get(textCaseSensitive));
    reverseBox_.setText(TsStringTable::get(textReverseSearch));
    findButton_.setText(TsStringTable::get(textFindButton));
    cancelButton_.setText(TsStringTable::get(textCancelButton));
    helpButton_.setText(TsStringTable::get(textHelpButton));
    client_.setFont(settings_.get(&QKSettings::mainFont));

    // Newest first: walk from the oldest entry and put each on top.
    const TsString* history = settings_.histories().outputFind;
    for (int i = kHistorySize - 1; i >= 0; --i)
        if (!history[i].isEmpty())
            findCombo_.insertItem(0, history[i]);
    if (!history[0].isEmpty())
        findCombo_.setText(history[0]);
    findCombo_.setFocus();

    caseBox_.select(settings_.get(&QKSettings::textFindCaseSensitive));
    reverseBox_.select(reverse);
    findButton_.setDefault();

    tsAddCancelKey(*this);
    associateHelp(this, main);
    setIcon(iconProgram);
    sizeTo(tsSmallestSize(*this));
    centerOnDesktop();
    show();
    // Typing goes into the search text from the start, not into the window behind.
    activate();
    findCombo_.setFocus();
}

void QKTextFindDialog::closed() {
    // However the dialog is left (Cancel, Esc, the title bar), the case option is kept.
    storeCaseOption();
}

QKTextFindDialog::~QKTextFindDialog() {
    retire();
    stopHandlingEventsFor(this);
}

QKTextFindDialog* QKTextFindDialog::open(QKMainWindow& main, TsMultiLineEdit* text, bool reverse,
                                         TsWindow* owner) {
    auto* d = new QKTextFindDialog(main.settings(), &main, frameTextFind, text, reverse, owner);
    d->setAutoDeleteObject();
    return d;
}

void QKTextFindDialog::storeCaseOption() {
    settings_.set(&QKSettings::textFindCaseSensitive, caseBox_.isSelected());
}

bool QKTextFindDialog::find() {
    storeCaseOption();
    const TsString what = findCombo_.text();
    if (rememberSearchText(settings_.histories().outputFind, kHistorySize, what))
        findCombo_.insertItem(0, what);

    // The text window may have gone while the dialog stayed open.
    auto* edit = static_cast<TsMultiLineEdit*>(text_.get());
    if (!edit || !edit->isValid()) {
        close();
        return false;
    }
    const bool caseSensitive = caseBox_.isSelected();
    // The searched text, upper-cased for a search without regard to case, and the
    // 1-based position of the hit, 0 when none was found.
    const TsString text = caseSensitive ? edit->text() : edit->text().upper();
    const TsTextSelection sel = tsSelection(*edit);
    const std::size_t selStart = utf16ToUtf8Offset(text, sel.start);
    const std::size_t selEnd = utf16ToUtf8Offset(text, sel.start + sel.length);
    const std::size_t position = textFindSearch(text, what, selEnd, selEnd - selStart,
                                                reverseBox_.isSelected(), caseSensitive);
    if (position > 0) {
        const std::size_t from = utf8ToUtf16Offset(text, position - 1);
        const std::size_t to = utf8ToUtf16Offset(text, position - 1 + what.length());
        edit->selectRange(from, to - from);
        return true;
    }
    TsMessageBox box(this);
    box.setTitle(TsStringTable::get(frameFind));
    box.show(TsStringTable::format(textNoMoreOccurrences, what), TsMessageBox::okButton,
             TsMessageBox::informationIcon);
    return false;
}

bool QKTextFindDialog::command(TsEvent& event) {
    switch (event.id) {
    case idFind:
        find();
        return true;
    case idCancel:
    case cancelKey:
        storeCaseOption();
        close();
        return true;
    case idHelp:
        showHelp(this, helpPanelFindText, main_);
        return true;
    default:
        return false;
    }
}
