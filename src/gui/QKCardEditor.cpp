#include "gui/QKCardEditor.h"

#include "gui/QKHelp.h"
#include "gui/QKMainWindow.h"
#include "gui/core/QKCardEditorRules.h"
#include "gui/core/QKSettingsProfile.h"
#include "model/QKControlCard.h"
#include "model/QKMessage.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsException.h"
#include "tessel/core/TsIds.h"
#include "tessel/core/TsStringTable.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsHelpWindow.h"
#include "tessel/qt/TsMessageBox.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

// The concatenation character that what the editor accepts will be written with.
TsString currentSeparator(const QKMainWindow* main) {
    return main ? main->settings().get(&QKSettings::separator) : TsString(kDefaultSeparator);
}

constexpr unsigned long kTextLimit = 32768;

std::mutex editorsMutex;
std::vector<QKCardEditorWindow*>& editors() {
    static std::vector<QKCardEditorWindow*> v;
    return v;
}

// The platform may refuse a limit or a text on a control; the control then keeps its
// default and the editor is built all the same.
template <class F> void tolerant(F&& f) {
    try {
        f();
    } catch (const TsAccessError&) {
    }
}

// The main window whose trees the installed opener serves.
std::atomic<QKMainWindow*> installedFor{nullptr};

// Compares pointers only: a card that has gone must not be touched to find out.
bool inMainWindowTrees(const QKControlCard* card, QKMainWindow& main) {
    bool found = false;
    for (TsCnrCtl* c : {main.resourceBuildTree(), main.viewBuildTree(), main.resourceTree(),
                        main.tarqTree()})
        c->tree().forEach([&](TsCnrObj* o) { found = found || o == card; });
    return found;
}

} // namespace

// ---- the close handler ----

QKCardEditorCloseHandler::QKCardEditorCloseHandler(QKCardEditorWindow* editor) : editor_(editor) {
    handleEventsFor(editor);
}

QKCardEditorCloseHandler::~QKCardEditorCloseHandler() {
    stopHandlingEventsFor(editor_);
}

bool QKCardEditorCloseHandler::dispatchHandlerEvent(TsEvent& event) {
    if (event.kind != TsEvent::Close)
        return false;
    if (!QKCardEditorWindow::validate(*editor_))
        return true; // stays open
    QKCardEditorWindow::apply(*editor_);
    return false;
}

// ---- the editor ----

bool QKCardEditorWindow::openIfPresent(QKControlCard* card, QKMainWindow& main) {
    if (!card || !tsOnGui([&] { return inMainWindowTrees(card, main); }))
        return false;
    QKCardEditorWindow editor(card, frameId, main.document(), &main);
    return true;
}

void QKCardEditorWindow::install(QKMainWindow& main) {
    installedFor = &main;
    QKControlCard::editorOpener = [&main](QKControlCard* card) { openIfPresent(card, main); };
}

void QKCardEditorWindow::uninstall(QKMainWindow& main) {
    QKMainWindow* mine = &main;
    if (installedFor.compare_exchange_strong(mine, nullptr))
        QKControlCard::editorOpener = nullptr;
}

std::vector<QKCardEditorWindow*> QKCardEditorWindow::openEditors() {
    std::lock_guard lock(editorsMutex);
    return editors();
}

QKCardEditorWindow::QKCardEditorWindow(QKControlCard* card, unsigned long id, QKDocument& document,
                                       QKMainWindow* main)
    : TsFrameWindow(id, nullptr, main, dialogStyle), document_(document), main_(main), card_(card),
      closeHandler_(this), client_(clientId, this), separator_(separatorId, &client_),
      buttonRow_(buttonRowId, &client_, TsSetCanvas::horizontal), ok_(okId, &buttonRow_),
      cancel_(cancelId, &buttonRow_), help_(helpId, &buttonRow_), viewport_(viewportId, &client_),
      grid_(gridId, &viewport_) {
    handleEventsFor(this);
    TsString description = tsOnGui([&] { return card_->description(); });
    setText(description + " - " + TsStringTable::get(textSettingsTitle));
    setIcon(iconProgram);
    tsAddCancelKey(*this);
    setClient(&client_);
    client_.addToCell(&viewport_, 1, 1).addToCell(&separator_, 1, 2).addToCell(&buttonRow_, 1, 3);
    client_.setColumnWidth(1, 0, true).setRowHeight(1, 0, true);
    ok_.setText(TsStringTable::get(textOkButton));
    cancel_.setText(TsStringTable::get(textCancelButton));
    help_.setText(TsStringTable::get(textHelpButton));
    ok_.setDefault();

    buildOperandRows();
    const TsFont font =
        main_ ? main_->settings().get(&QKSettings::mainFont) : defaultMainFont();
    client_.setFont(font);
    grid_.setFont(font);
    sizeAndPlace();
    if (!controls_.empty())
        controls_.front().control->setFocus();
    // F1 shows the help of the operand being filled in, Help the editor's own panel.
    associateHelp(this, main_);

    {
        std::lock_guard lock(editorsMutex);
        editors().push_back(this);
    }
    // After a drop the editor is shown by a thread of its own; the trees must still take
    // no input while it is open, or the card could go from under it.
    tsBlockOtherWindows(*this);
    showModally();
}

QKCardEditorWindow::~QKCardEditorWindow() {
    retire();
    {
        std::lock_guard lock(editorsMutex);
        auto& v = editors();
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    stopHandlingEventsFor(this);
    tsOnGui([&] {
        if (card_)
            for (sControlDef* d = card_->firstControl(); d; d = d->next())
                d->setEditorControl(nullptr);
    });
}

void QKCardEditorWindow::closed() {
    std::lock_guard lock(editorsMutex);
    auto& v = editors();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void QKCardEditorWindow::buildOperandRows() {
    // The card belongs to the GUI thread; the editor may be built on another.
    std::vector<sControlDef> operands = tsOnGui([&] {
        std::vector<sControlDef> v;
        for (sControlDef* d = card_->firstControl(); d; d = d->next())
            v.push_back(d->copyData());
        return v;
    });
    const std::size_t n = operands.size();
    // Labels first, then the input controls, so the ids run in that order.
    for (std::size_t i = 0; i < n; ++i) {
        Row row;
        row.kind = operands[i].kind();
        row.label = std::make_unique<TsStaticText>(firstLabelId + i, &grid_);
        row.label->setText(operands[i].label());
        grid_.addToCell(row.label.get(), 2, 2 * i + 2);
        controls_.push_back(std::move(row));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const sControlDef& op = operands[i];
        const unsigned long cid = firstLabelId + n + i;
        std::unique_ptr<TsWindow> control;
        switch (op.kind()) {
        case kKindCheckbox: {
            auto box = std::make_unique<TsCheckBox>(cid, &grid_);
            box->select(op.valueView() == "Y");
            control = std::move(box);
            break;
        }
        case kKindSpin: {
            auto box = std::make_unique<TsComboBox>(cid, &grid_, TsComboBox::dropDown);
            const std::vector<TsString> choices = splitChoices(op.choices());
            for (const TsString& c : choices)
                box->addAsLast(c);
            tsSetVisibleRows(*box, choiceListRows(int(choices.size())));
            tolerant([&] { box->setLimit(kTextLimit); });
            tolerant([&] { box->setText(op.value()); });
            control = std::move(box);
            break;
        }
        default: {
            auto field = std::make_unique<TsEntryField>(cid, &grid_);
            tolerant([&] { field->setLimit(kTextLimit); });
            tolerant([&] { field->setText(op.value()); });
            if (op.kind() == kKindTextRO)
                field->setReadOnly();
            control = std::move(field);
            break;
        }
        }
        grid_.addToCell(control.get(), 4, 2 * i + 2);
        if (op.helpId() >= 0 && op.helpId() < 65535 && availableHelp(main_))
            TsHelpWindow::setHelpId(control.get(), op.helpId());
        controls_[i].control = std::move(control);
    }
    grid_.setColumnWidth(1, 5).setColumnWidth(3, 8).setColumnWidth(4, 0, true).setColumnWidth(5, 5);
    for (std::size_t i = 0; i <= n; ++i)
        grid_.setRowHeight(2 * i + 1, 4);
    // Room the operator adds by enlarging the editor goes below the last row.
    grid_.setRowHeight(2 * n + 2, 0, true);
    tsOnGui([&] {
        std::size_t i = 0;
        for (sControlDef* d = card_->firstControl(); d && i < controls_.size(); d = d->next(), ++i)
            d->setEditorControl(controls_[i].control.get());
    });
}

void QKCardEditorWindow::sizeAndPlace() {
    // Measured in the editor's own font: the fields as wide as they like to be, so that
    // they show their values rather than the least the layout allows.
    const TsSize grid = tsPreferredSize(grid_);
    const TsSize buttons = tsSmallestSize(buttonRow_);
    const TsSize rule = tsPreferredSize(separator_);
    const TsSize desktop = tsDesktopSize();
    const sEditorSize s =
        editorClientSize({grid.width, grid.height}, buttons.height, {desktop.width, desktop.height},
                         rule.height, tsScrollBarWidth());
    sizeTo({s.width, s.height});
    centerOnDesktop();
}

TsWindow* QKCardEditorWindow::inputControl(std::size_t i) const {
    return i < controls_.size() ? controls_[i].control.get() : nullptr;
}

TsWindow* QKCardEditorWindow::label(std::size_t i) const {
    return i < controls_.size() ? controls_[i].label.get() : nullptr;
}

TsString QKCardEditorWindow::controlText(std::size_t i) const {
    // A check box has no text.
    return controls_[i].kind == kKindCheckbox ? TsString() : controls_[i].control->text();
}

bool QKCardEditorWindow::validate(QKCardEditorWindow& editor) {
    if (editor.controls_.empty())
        return true;
    TsString refusal;
    std::size_t refused = 0;
    if (!operandNameValid(editor.controlText(0))) {
        refusal = TsStringTable::get(textNameMissing);
    } else {
        // What the source cannot carry would come back otherwise after a Save and an
        // Open, or take the next statement with it: it is refused here, where it enters.
        const std::vector<sControlDef> operands = editor.operandsOnGui();
        const TsString separator = currentSeparator(editor.main_);
        for (std::size_t i = 0; i < editor.controls_.size() && i < operands.size(); ++i) {
            if (!editor.acceptance(i, operands[i], separator).accepted) {
                refusal = TsStringTable::format(textValueNotCarried, operands[i].label());
                refused = i;
                break;
            }
        }
        if (refusal.isEmpty())
            return true;
    }
    showProgramMessage(&editor, refusal);
    if (TsWindow* control = editor.inputControl(refused))
        control->setFocus();
    return false;
}

std::vector<sControlDef> QKCardEditorWindow::operandsOnGui() const {
    return tsOnGui([&] {
        std::vector<sControlDef> v;
        if (card_)
            for (sControlDef* d = card_->firstControl(); d; d = d->next())
                v.push_back(d->copyData());
        return v;
    });
}

sOperandAcceptance QKCardEditorWindow::acceptance(std::size_t i, const sControlDef& operand,
                                                  const TsString& separator) const {
    const Row& row = controls_[i];
    const bool checked =
        row.kind == kKindCheckbox && static_cast<TsCheckBox*>(row.control.get())->isSelected();
    return acceptOperandValue(row.kind, operand.operand(), operand.value(), controlText(i), checked,
                              separator.view());
}

void QKCardEditorWindow::apply(QKCardEditorWindow& editor) {
    // What the controls show, read before the card is touched on the GUI thread.
    const std::vector<sControlDef> operands = editor.operandsOnGui();
    const TsString separator = currentSeparator(editor.main_);
    std::vector<std::pair<TsString, TsString>> shown; // control text, accepted value
    for (std::size_t i = 0; i < editor.controls_.size() && i < operands.size(); ++i)
        shown.emplace_back(editor.controlText(i),
                           editor.acceptance(i, operands[i], separator).value);
    QKControlCard* card = editor.card_;
    tsOnGui([&] {
        card->setInstance();
        editor.clearOpenMark();
        editor.document_.setModified(true);
        TsString name;
        std::size_t i = 0;
        for (sControlDef* d = card->firstControl(); d && i < shown.size(); d = d->next(), ++i) {
            if (d->operand() == "MAIN_ZYP_CARD")
                name = shown[i].first;
            d->setValue(shown[i].second);
        }
        card->setIconText(cardTreeText(card->description(), name));
    });
}

void QKCardEditorWindow::clearOpenMark() {
    if (card_ && card_->tree())
        card_->tree()->setInUse(card_, false);
}

void QKCardEditorWindow::activateOwner() {
    if (auto* f = dynamic_cast<TsFrameWindow*>(owner()); f && !f->isClosed())
        f->activate();
}

void QKCardEditorWindow::cancelEdit() {
    tsOnGui([&] {
        clearOpenMark();
        if (card_->isInstance())
            return;
        // A fresh copy of a template that was never confirmed goes again.
        TsCnrCtl* tree = card_->dropContainer();
        if (!tree || !tree->containsObject(card_))
            return;
        TsCnrObj* parent = card_->parent();
        const bool wasCollapsed = parent && !parent->isExpanded();
        if (wasCollapsed)
            tree->expand(parent);
        tree->selectOnly(card_);
        tree->deleteObject(card_);
        card_ = nullptr;
        if (wasCollapsed && !tree->childrenOf(parent).empty())
            tree->collapse(parent);
    });
}

bool QKCardEditorWindow::command(TsEvent& event) {
    switch (event.id) {
    case okId:
        if (!validate(*this))
            return false;
        apply(*this);
        closeNow();
        activateOwner();
        return true;
    case cancelId:
    case tsCancelKey:
        cancelEdit();
        closeNow();
        activateOwner();
        return true;
    case helpId:
        showHelp(this, helpPanelStatementSettings, main_);
        return true;
    default:
        return false;
    }
}
