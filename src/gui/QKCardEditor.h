// The card editor: the form in which the operator fills in the operands of one built
// statement.
//
// The editor is built at run time from the card's operand list: one row per operand with
// its label and an input control of the operand's kind (entry field, read-only entry
// field, editable drop-down list of choices, check box). OK writes the controls back into
// the operand values, makes the card a built statement and updates its text in the tree;
// Cancel leaves the values alone and, for a card that was just dropped and never
// confirmed, takes the card out of its tree again. Closing through the title bar keeps
// the values like OK.
//
// The editor is modal: its constructor builds it, shows it and returns only when it has
// closed. It is opened through QKControlCard::openEditor (install() connects the two):
// on the GUI thread when a card is opened in a built tree or by the Settings command, and
// on a thread of its own after a template was dropped into a built tree.
//
//   QKCardEditorWindow::install(main);    // the main window, as it is built
//   card->openEditor();                   // returns when the operator has closed it
//
// The rules without a window (value quoting, choices, sizes) are in
// gui/core/QKCardEditorRules.h.
#pragma once

#include "gui/core/QKCardEditorRules.h"
#include "model/core/QKCardTypes.h"
#include "model/core/QKIds.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFormParts.h"
#include "tessel/qt/TsFrameWindow.h"

#include <memory>
#include <vector>

class QKDocument;
class QKMainWindow;
class QKControlCard;
class QKCardEditorWindow;

// Keeps the editor open when the operator closes it with an empty name, and applies the
// values when the close goes on.
class QKCardEditorCloseHandler : public TsHandler {
public:
    explicit QKCardEditorCloseHandler(QKCardEditorWindow* editor);
    ~QKCardEditorCloseHandler() override;
    bool dispatchHandlerEvent(TsEvent& event) override;

private:
    QKCardEditorWindow* editor_;
};

class QKCardEditorWindow : public TsFrameWindow, public TsCommandHandler {
public:
    enum : unsigned long {
        frameId = frameCardEditor,
        clientId = 2400,
        separatorId = 2401,
        buttonRowId = 2402,
        okId = 2403,
        helpId = 2404,
        cancelId = 2405,
        viewportId = 2406,
        gridId = 2407,
        firstLabelId = 3000,
    };

    // Builds the editor for the card, shows it modally and returns when it has closed.
    // The main window owns it and gives the separator and help; without one (a test) the
    // editor has no owner, no help and the default separator.
    QKCardEditorWindow(QKControlCard* card, unsigned long id, QKDocument& document,
                       QKMainWindow* main = nullptr);
    ~QKCardEditorWindow() override;

    // Whether the first operand's text, stripped, is not empty; shows textNameMissing when it is.
    static bool validate(QKCardEditorWindow& editor);
    // Writes the controls back into the operands and marks the card as built.
    static void apply(QKCardEditorWindow& editor);

    // Opens the editor when the card is still in one of the main window's trees: after
    // a drop the card may have gone again before its editor thread runs. Returns whether
    // it opened (after the editor has closed).
    static bool openIfPresent(QKControlCard* card, QKMainWindow& main);
    // Makes QKControlCard::openEditor open this editor over the main window's trees; the
    // window takes it back as it goes (only when it is still the one installed).
    static void install(QKMainWindow& main);
    static void uninstall(QKMainWindow& main);

    QKControlCard* card() const { return card_; }
    // The input control of operand i (from 0), null past the end.
    TsWindow* inputControl(std::size_t i) const;
    TsWindow* label(std::size_t i) const;
    std::size_t operandCount() const { return controls_.size(); }
    TsPushButton& okButton() { return ok_; }
    TsPushButton& cancelButton() { return cancel_; }
    TsPushButton& helpButton() { return help_; }
    TsMultiCellCanvas& grid() { return grid_; }

    // The editors open now, oldest first (for tests that drive an editor from the GUI
    // thread while its opener waits).
    static std::vector<QKCardEditorWindow*> openEditors();

protected:
    bool command(TsEvent& event) override;
    void closed() override;

private:
    void buildOperandRows();
    void sizeAndPlace();
    TsString controlText(std::size_t i) const;
    // Copies of the card's operands, read on the GUI thread that owns the card.
    std::vector<sControlDef> operandsOnGui() const;
    // What operand i takes from its control on confirmation, and whether it may.
    sOperandAcceptance acceptance(std::size_t i, const sControlDef& operand,
                                  const TsString& separator) const;
    void cancelEdit();
    void clearOpenMark();
    void activateOwner();

    QKDocument& document_;
    QKMainWindow* main_;
    QKControlCard* card_;
    QKCardEditorCloseHandler closeHandler_;
    TsMultiCellCanvas client_;
    TsSeparator separator_;
    TsSetCanvas buttonRow_;
    TsPushButton ok_;
    TsPushButton cancel_;
    TsPushButton help_;
    TsViewPort viewport_;
    TsMultiCellCanvas grid_;
    struct Row {
        int kind;
        std::unique_ptr<TsStaticText> label;
        std::unique_ptr<TsWindow> control;
    };
    std::vector<Row> controls_;
};
