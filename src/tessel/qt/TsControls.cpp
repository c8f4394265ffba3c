/*
 * Wraps Qt widgets as the Ts controls. Each constructor hands TsWindow a maker that builds the
 * widget under its parent. Accessors reach the widget through as<W>() inside tsOnGui, so the work
 * runs on the GUI thread. Entry fields and editable combo boxes carry a TypingLimit validator that
 * holds the typing limit; texts the program sets go through TypingLimit::give so they are kept
 * whole. Operator notifications pass through TsFrameWindow::deliverInput, and a push button turns
 * a click into a command event for its frame.
 */
#include "tessel/qt/TsControls.h"

#include "tessel/qt/TsFrameWindow.h"
#include "tessel/qt/TsWindowImpl.h"
#include "tessel/qt/TsWindowOps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTextBlock>
#include <QValidator>

#include <climits>

namespace {
// The cast is unchecked, so W must be the class the maker built or a base of it. TsMultiLineEdit,
// for example, names QPlainTextEdit for its PlainTextEdit.
template <class W> W* as(const TsWindow* w) {
    return static_cast<W*>(w->impl()->w());
}

// The factory gets the parent widget as void* and returns the new widget as void*.
template <class W> std::function<void*(void*)> maker() {
    return [](void* pw) -> void* { return new W(static_cast<QWidget*>(pw)); };
}

// An entry's limit. It stops the operator's typing, pasting and dropping from making the
// text longer than the limit; a text the program gives, a list entry the operator picks
// and a text the entry held before (undo, redo) are taken whole however long they are. A
// text already longer than the limit may be shortened, never lengthened. Qt's own length
// limit cuts every text it is given, so the entry's is left at the most it holds.
class TypingLimit : public QValidator {
public:
    // The validator is parented to the entry. Qt's own limit is raised so it never cuts, and the
    // current text is taken so last_ and held_ start from it.
    explicit TypingLimit(QLineEdit* entry) : QValidator(entry), entry_(entry) {
        entry->setMaxLength(INT_MAX);
        entry->setValidator(this);
        take(entry->text());
    }
    // Null for a null entry (a combo box without a line edit) or for an entry whose validator is
    // of another kind.
    static TypingLimit* of(QLineEdit* entry) {
        return entry ? dynamic_cast<TypingLimit*>(const_cast<QValidator*>(entry->validator()))
                     : nullptr;
    }
    // Sets the entry's text whole.
    static void give(QLineEdit* entry, const QString& text) {
        // held_ restarts from this text alone, so a longer text held before the program gave this
        // one is no longer let through whole.
        if (TypingLimit* l = of(entry)) {
            l->held_.clear();
            l->take(text);
        }
        entry->setText(text);
    }

    // setLimit clamps what it is given to INT_MAX.
    qsizetype limit = 32767;

    // room is the larger of the limit and the last taken text, so an over-long text may stay that
    // long. Texts it recognises by hash (undo, redo) and list entries pass whole. With limit 5,
    // pasting "XYZ" after "ab" in "abc" gives "abXYZc", pos 5, over 1. One character is removed at
    // 4, leaving "abXYc" with pos 4.
    State validate(QString& text, int& pos) const override {
        const qsizetype room = std::max(limit, last_.size());
        if (text.size() > room && !held_.contains(qHash(text)) && !isListEntry(text)) {
            // An insertion ends at the cursor: keep what fits of it.
            const qsizetype over = text.size() - room;
            // The text before the cursor is shorter than the excess, so the excess cannot be cut
            // from an insertion ending there.
            if (pos < over)
                return Invalid;
            QString kept = text;
            kept.remove(pos - over, over);
            // Nothing of the insertion fits. With limit 5, "abcde" plus "X" typed at 2 trims back
            // to "abcde", which is rejected.
            if (kept == last_)
                return Invalid;
            text = kept;
            pos -= int(over);
        }
        // Every accepted text is recorded by its qHash. held_ keeps growing until give clears it.
        take(text);
        return Acceptable;
    }

private:
    void take(const QString& text) const {
        last_ = text;
        held_.insert(qHash(text));
    }
    // Only the combo box's own line edit counts. MatchFixedString compares without case, so "ab"
    // typed for "AB" still matches.
    bool isListEntry(const QString& text) const {
        auto* combo = qobject_cast<QComboBox*>(entry_->parentWidget());
        // Inline completion shows an entry in the case the operator typed its start in.
        return combo && combo->lineEdit() == entry_ &&
               combo->findText(text, Qt::MatchFixedString) >= 0;
    }

    // The entry this validator is installed on, which is also its QObject parent.
    QLineEdit* entry_;
    mutable QString last_;      // the text as last taken
    mutable QSet<size_t> held_; // every text taken since the program last gave one
};
} // namespace

// ---- static text -----------------------------------------------------------------------

TsStaticText::TsStaticText(unsigned long id, TsWindow* parent)
    : TsWindow(id, parent, maker<QLabel>()) {}

// The QLabel's text, converted to a TsString.
TsString TsStaticText::text() const {
    return tsOnGui([&] { return fromQ(as<QLabel>(this)->text()); });
}

TsWindow& TsStaticText::setText(const TsString& text) {
    tsOnGui([&] { as<QLabel>(this)->setText(toQ(text)); });
    return *this;
}

TsStaticText& TsStaticText::setAlignment(Alignment h, VerticalAlignment v) {
    tsOnGui([&] {
        // Values other than centered and right fall to left; values other than verticallyCentered
        // and bottom fall to top.
        Qt::Alignment a = h == centered ? Qt::AlignHCenter
                          : h == right  ? Qt::AlignRight
                                        : Qt::AlignLeft;
        a |= v == verticallyCentered ? Qt::AlignVCenter
             : v == bottom           ? Qt::AlignBottom
                                     : Qt::AlignTop;
        as<QLabel>(this)->setAlignment(a);
    });
    return *this;
}

// ---- group box -------------------------------------------------------------------------

TsGroupBox::TsGroupBox(unsigned long id, TsWindow* parent)
    : TsWindow(id, parent, maker<QGroupBox>()) {
    // An outline drawn around other windows: where it lies over them (created after them,
    // it is on top) the mouse must reach them, not the frame.
    tsOnGui([&] { as<QGroupBox>(this)->setAttribute(Qt::WA_TransparentForMouseEvents); });
}

// The group box's title.
TsString TsGroupBox::text() const {
    return tsOnGui([&] { return fromQ(as<QGroupBox>(this)->title()); });
}

TsWindow& TsGroupBox::setText(const TsString& text) {
    tsOnGui([&] { as<QGroupBox>(this)->setTitle(toQ(text)); });
    return *this;
}

// ---- combination box -------------------------------------------------------------------

TsComboBox::TsComboBox(unsigned long id, TsWindow* parent, Style style)
    : TsWindow(id, parent, [style](void* pw) -> void* {
          // Only dropDown is editable. readOnlyDropDown has no line edit, so it gets no
          // TypingLimit, and setLimit and setEntryReadOnly do nothing to it.
          auto* c = new QComboBox(static_cast<QWidget*>(pw));
          c->setEditable(style == dropDown);
          // The program decides where entries go; typing Enter must not add one.
          c->setInsertPolicy(QComboBox::NoInsert);
          // lineEdit() exists only for an editable box.
          if (c->lineEdit())
              new TypingLimit(c->lineEdit());
          return c;
      }) {}

// Without a line edit (readOnlyDropDown) nothing changes.
TsComboBox& TsComboBox::setEntryReadOnly(bool readOnly) {
    tsOnGui([&] {
        if (auto* e = as<QComboBox>(this)->lineEdit())
            e->setReadOnly(readOnly);
    });
    return *this;
}

// For an editable box this is the line edit's text; otherwise it is the selected entry's text.
TsString TsComboBox::text() const {
    return tsOnGui([&] { return fromQ(as<QComboBox>(this)->currentText()); });
}

// With an entry field the text is taken whole, whatever its length and whether or not it is in the
// list. Without one, only an exact, case-sensitive match of a list entry selects it; any other
// text changes nothing.
TsWindow& TsComboBox::setText(const TsString& text) {
    tsOnGui([&] {
        auto* c = as<QComboBox>(this);
        QString q = toQ(text);
        if (auto* e = c->lineEdit()) {
            TypingLimit::give(e, q);
        } else {
            int i = c->findText(q);
            if (i >= 0)
                c->setCurrentIndex(i);
        }
    });
    return *this;
}

// For example, ULONG_MAX becomes INT_MAX. Without a line edit nothing is set.
TsComboBox& TsComboBox::setLimit(unsigned long limit) {
    tsOnGui([&] {
        if (TypingLimit* l = TypingLimit::of(as<QComboBox>(this)->lineEdit()))
            l->limit = qsizetype(std::min<unsigned long>(limit, INT_MAX));
    });
    return *this;
}

// An index past the end appends: with 3 entries, index 10 inserts at 3. The saved entry text is
// given back through give, which also restarts held_.
TsComboBox& TsComboBox::insertItem(unsigned long index, const TsString& text) {
    tsOnGui([&] {
        auto* c = as<QComboBox>(this);
        // Inserting must not change what the entry field shows.
        QString entry = c->currentText();
        c->insertItem(int(std::min<unsigned long>(index, c->count())), toQ(text));
        if (c->lineEdit())
            TypingLimit::give(c->lineEdit(), entry);
    });
    return *this;
}

TsComboBox& TsComboBox::addAsLast(const TsString& text) {
    // count() runs its own tsOnGui call before insertItem's.
    return insertItem(count(), text);
}

TsComboBox& TsComboBox::removeAll() {
    tsOnGui([&] { as<QComboBox>(this)->clear(); });
    return *this;
}

// The number of list entries, not counting the entry field's text.
unsigned long TsComboBox::count() const {
    return tsOnGui([&] { return static_cast<unsigned long>(as<QComboBox>(this)->count()); });
}

TsString TsComboBox::itemText(unsigned long index) const {
    return tsOnGui([&] { return fromQ(as<QComboBox>(this)->itemText(int(index))); });
}

// Copies every entry in list order, inside a single GUI-thread call.
std::vector<TsString> TsComboBox::items() const {
    return tsOnGui([&] {
        std::vector<TsString> out;
        auto* c = as<QComboBox>(this);
        for (int i = 0; i < c->count(); ++i)
            out.push_back(fromQ(c->itemText(i)));
        return out;
    });
}

// The entry text is saved before the index is cleared and given back afterwards, so only the list
// selection goes.
TsComboBox& TsComboBox::deselect() {
    tsOnGui([&] {
        auto* c = as<QComboBox>(this);
        QString entry = c->currentText();
        c->setCurrentIndex(-1);
        if (c->lineEdit())
            TypingLimit::give(c->lineEdit(), entry);
    });
    return *this;
}

// currentTextChanged fires for picks, typing and texts the program sets. Every call adds another
// connection, so every function given keeps being called.
TsComboBox& TsComboBox::onChange(std::function<void()> fn) {
    tsOnGui([&] {
        auto* c = as<QComboBox>(this);
        QObject::connect(c, &QComboBox::currentTextChanged, c,
                         [this, fn](const QString&) { TsFrameWindow::deliverInput(this, fn); });
    });
    return *this;
}

// ---- entry field -----------------------------------------------------------------------

TsEntryField::TsEntryField(unsigned long id, TsWindow* parent)
    : TsWindow(id, parent, maker<QLineEdit>()) {
    // textEdited comes only from the operator. Each operator edit marks the entry changed, so
    // isChanged reports operator edits.
    tsOnGui([&] {
        auto* e = as<QLineEdit>(this);
        new TypingLimit(e);
        QObject::connect(e, &QLineEdit::textEdited, e, [e] { e->setModified(true); });
    });
}

// The QLineEdit's current text.
TsString TsEntryField::text() const {
    return tsOnGui([&] { return fromQ(as<QLineEdit>(this)->text()); });
}

TsWindow& TsEntryField::setText(const TsString& text) {
    tsOnGui([&] { TypingLimit::give(as<QLineEdit>(this), toQ(text)); });
    return *this;
}

// Clamps to INT_MAX. Until called, the limit is TypingLimit's 32767.
TsEntryField& TsEntryField::setLimit(unsigned long limit) {
    tsOnGui([&] {
        TypingLimit::of(as<QLineEdit>(this))->limit =
            qsizetype(std::min<unsigned long>(limit, INT_MAX));
    });
    return *this;
}

// Returns the stored limit, which is 32767 until setLimit is called.
unsigned long TsEntryField::limit() const {
    return tsOnGui(
        [&] { return static_cast<unsigned long>(TypingLimit::of(as<QLineEdit>(this))->limit); });
}

TsEntryField& TsEntryField::setReadOnly(bool on) {
    tsOnGui([&] { as<QLineEdit>(this)->setReadOnly(on); });
    return *this;
}

bool TsEntryField::isReadOnly() const {
    return tsOnGui([&] { return as<QLineEdit>(this)->isReadOnly(); });
}

// QLineEdit::setText clears the modified flag, so a program-set text reads as unchanged.
bool TsEntryField::isChanged() const {
    return tsOnGui([&] { return as<QLineEdit>(this)->isModified(); });
}

TsEntryField& TsEntryField::setChanged(bool on) {
    tsOnGui([&] { as<QLineEdit>(this)->setModified(on); });
    return *this;
}

// Password echo mode hides the characters; text() still returns the real text.
TsEntryField& TsEntryField::hideText(bool on) {
    tsOnGui(
        [&] { as<QLineEdit>(this)->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); });
    return *this;
}

// textChanged also fires for texts the program sets, not only for operator edits.
TsEntryField& TsEntryField::onChange(std::function<void()> fn) {
    tsOnGui([&] {
        auto* e = as<QLineEdit>(this);
        QObject::connect(e, &QLineEdit::textChanged, e,
                         [this, fn](const QString&) { TsFrameWindow::deliverInput(this, fn); });
    });
    return *this;
}

// ---- push button -----------------------------------------------------------------------

TsPushButton::TsPushButton(unsigned long id, TsWindow* parent)
    : TsWindow(id, parent, maker<QPushButton>()) {
    // A click, including one made by click(), becomes a command event with the button's id and
    // source 1. The event is dispatched to the frame found by tsFrameOf; with no frame, nothing is
    // sent.
    tsOnGui([&] {
        auto* b = as<QPushButton>(this);
        QObject::connect(b, &QPushButton::clicked, b, [this] {
            if (auto* f = tsFrameOf(this)) {
                TsFrameWindow::deliverInput(this, [&] {
                    TsEvent e = TsEvent::command(this->id(), 1);
                    f->dispatchEvent(e);
                });
            }
        });
    });
}

TsString TsPushButton::text() const {
    return tsOnGui([&] { return fromQ(as<QPushButton>(this)->text()); });
}

TsWindow& TsPushButton::setText(const TsString& text) {
    tsOnGui([&] { as<QPushButton>(this)->setText(toQ(text)); });
    return *this;
}

TsPushButton& TsPushButton::setDefault(bool on) {
    tsOnGui([&] { as<QPushButton>(this)->setDefault(on); });
    return *this;
}

bool TsPushButton::isDefault() const {
    return tsOnGui([&] { return as<QPushButton>(this)->isDefault(); });
}

// StrongFocus takes focus from both Tab and clicks; TabFocus only from Tab.
TsPushButton& TsPushButton::setFocusOnClick(bool on) {
    tsOnGui([&] { as<QPushButton>(this)->setFocusPolicy(on ? Qt::StrongFocus : Qt::TabFocus); });
    return *this;
}

// True when the policy includes the click-focus bit.
bool TsPushButton::takesFocusOnClick() const {
    return tsOnGui([&] { return bool(as<QPushButton>(this)->focusPolicy() & Qt::ClickFocus); });
}

// QAbstractButton::click emits clicked, so the frame gets the command event as for an operator
// click.
TsPushButton& TsPushButton::click() {
    tsOnGui([&] { as<QPushButton>(this)->click(); });
    return *this;
}

// ---- text spin button -----------------------------------------------------------------

namespace {
// The spin value is an index into choices. The range starts at 0..0, so an empty list shows an
// empty text at value 0.
class TextSpin : public QSpinBox {
public:
    explicit TextSpin(QWidget* parent) : QSpinBox(parent) {
        setWrapping(true);
        lineEdit()->setReadOnly(true);
        setRange(0, 0);
    }
    QStringList choices;
    // Writes the text directly, because setValue with the same value would not refresh it.
    void showChoice() { lineEdit()->setText(textFromValue(value())); }

protected:
    // An index outside choices shows an empty text.
    QString textFromValue(int value) const override {
        return value >= 0 && value < choices.size() ? choices[value] : QString();
    }
    // A text that is no choice keeps the current value.
    int valueFromText(const QString& text) const override {
        int i = int(choices.indexOf(text));
        return i < 0 ? value() : i;
    }
    // Only a text that is exactly one of the choices is acceptable.
    QValidator::State validate(QString& text, int&) const override {
        return choices.contains(text) ? QValidator::Acceptable : QValidator::Invalid;
    }
};
} // namespace

TsTextSpinButton::TsTextSpinButton(unsigned long id, TsWindow* parent)
    : TsWindow(id, parent, maker<TextSpin>()) {}

// With 3 choices the range becomes 0..2; with none it stays 0..0.
TsTextSpinButton& TsTextSpinButton::setChoices(const std::vector<TsString>& choices) {
    tsOnGui([&] {
        auto* s = as<TextSpin>(this);
        s->choices.clear();
        for (const auto& c : choices)
            s->choices.append(toQ(c));
        s->setRange(0, std::max(0, int(choices.size()) - 1));
        s->setValue(0);
        // The range may not have changed: show the new first choice all the same.
        s->showChoice();
    });
    return *this;
}

std::vector<TsString> TsTextSpinButton::choices() const {
    return tsOnGui([&] {
        std::vector<TsString> out;
        for (const auto& c : as<TextSpin>(this)->choices)
            out.push_back(fromQ(c));
        return out;
    });
}

// QList::value gives an empty text for an out-of-range index.
TsString TsTextSpinButton::text() const {
    return tsOnGui([&] {
        auto* s = as<TextSpin>(this);
        return fromQ(s->choices.value(s->value()));
    });
}

// indexOf takes the first match, so among duplicate choices the first is selected.
TsWindow& TsTextSpinButton::setText(const TsString& text) {
    tsOnGui([&] {
        auto* s = as<TextSpin>(this);
        int i = int(s->choices.indexOf(toQ(text)));
        if (i >= 0)
            s->setValue(i);
    });
    return *this;
}

// Wrapping is on: with 3 choices at index 2, spin(1) goes to 0, and spin(-1) from 0 goes to 2.
TsTextSpinButton& TsTextSpinButton::spin(int steps) {
    tsOnGui([&] { as<TextSpin>(this)->stepBy(steps); });
    return *this;
}

// ---- check box and radio button --------------------------------------------------------

TsCheckBox::TsCheckBox(unsigned long id, TsWindow* parent)
    : TsWindow(id, parent, maker<QCheckBox>()) {}

TsString TsCheckBox::text() const {
    return tsOnGui([&] { return fromQ(as<QCheckBox>(this)->text()); });
}

TsWindow& TsCheckBox::setText(const TsString& text) {
    tsOnGui([&] { as<QCheckBox>(this)->setText(toQ(text)); });
    return *this;
}

// Whether the box is checked.
bool TsCheckBox::isSelected() const {
    return tsOnGui([&] { return as<QCheckBox>(this)->isChecked(); });
}

// setChecked emits no clicked signal, so onClick functions are not called; click() does call them.
TsCheckBox& TsCheckBox::select(bool on) {
    tsOnGui([&] { as<QCheckBox>(this)->setChecked(on); });
    return *this;
}

TsCheckBox& TsCheckBox::click() {
    tsOnGui([&] { as<QCheckBox>(this)->click(); });
    return *this;
}

// Runs only on clicked: operator clicks and click(), not select().
TsCheckBox& TsCheckBox::onClick(std::function<void()> fn) {
    tsOnGui([&] {
        auto* b = as<QCheckBox>(this);
        QObject::connect(b, &QCheckBox::clicked, b,
                         [this, fn] { TsFrameWindow::deliverInput(this, fn); });
    });
    return *this;
}

TsRadioButton::TsRadioButton(unsigned long id, TsWindow* parent)
    : TsWindow(id, parent, maker<QRadioButton>()) {}

TsString TsRadioButton::text() const {
    return tsOnGui([&] { return fromQ(as<QRadioButton>(this)->text()); });
}

TsWindow& TsRadioButton::setText(const TsString& text) {
    tsOnGui([&] { as<QRadioButton>(this)->setText(toQ(text)); });
    return *this;
}

// Whether this radio button is checked.
bool TsRadioButton::isSelected() const {
    return tsOnGui([&] { return as<QRadioButton>(this)->isChecked(); });
}

// Qt's auto-exclusive radio buttons uncheck the siblings under the same parent.
TsRadioButton& TsRadioButton::select() {
    tsOnGui([&] { as<QRadioButton>(this)->setChecked(true); });
    return *this;
}

TsRadioButton& TsRadioButton::click() {
    tsOnGui([&] { as<QRadioButton>(this)->click(); });
    return *this;
}

// Every call adds another connection to clicked.
TsRadioButton& TsRadioButton::onClick(std::function<void()> fn) {
    tsOnGui([&] {
        auto* b = as<QRadioButton>(this);
        QObject::connect(b, &QRadioButton::clicked, b,
                         [this, fn] { TsFrameWindow::deliverInput(this, fn); });
    });
    return *this;
}

// ---- multi-line edit -------------------------------------------------------------------

namespace {
// Ctrl+Tab and Ctrl+Shift+Tab always move the focus on, also from an edit in which Tab
// types a tab: the keyboard can leave every multi-line edit.
class PlainTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // Ctrl+Tab moves forward. Ctrl+Shift+Tab, which arrives as Backtab or as Tab with Shift, moves
    // back. The event is accepted so no tab is typed.
    void keyPressEvent(QKeyEvent* e) override {
        const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
        if (tab && (e->modifiers() & Qt::ControlModifier)) {
            focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
            e->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
};
} // namespace

TsMultiLineEdit::TsMultiLineEdit(unsigned long id, TsWindow* parent)
    : TsWindow(id, parent, maker<PlainTextEdit>()) {}

// The whole document as plain text.
TsString TsMultiLineEdit::text() const {
    return tsOnGui([&] { return fromQ(as<QPlainTextEdit>(this)->toPlainText()); });
}

// Clearing the modified flag makes a program-set text read as unchanged.
TsWindow& TsMultiLineEdit::setText(const TsString& text) {
    tsOnGui([&] {
        auto* e = as<QPlainTextEdit>(this);
        e->setPlainText(toQ(text));
        e->document()->setModified(false);
    });
    return *this;
}

// Inserts through a separate cursor at the end, so the operator's cursor and selection stay put.
// The modified flag is not cleared here.
TsMultiLineEdit& TsMultiLineEdit::addAsLast(const TsString& text) {
    tsOnGui([&] {
        auto* e = as<QPlainTextEdit>(this);
        QTextCursor c(e->document());
        c.movePosition(QTextCursor::End);
        c.insertText(toQ(text));
    });
    return *this;
}

TsMultiLineEdit& TsMultiLineEdit::setReadOnly(bool on) {
    tsOnGui([&] { as<QPlainTextEdit>(this)->setReadOnly(on); });
    return *this;
}

bool TsMultiLineEdit::isReadOnly() const {
    return tsOnGui([&] { return as<QPlainTextEdit>(this)->isReadOnly(); });
}

// WidgetWidth wraps at the widget's edge; NoWrap keeps each line whole.
TsMultiLineEdit& TsMultiLineEdit::setWordWrap(bool on) {
    tsOnGui([&] {
        as<QPlainTextEdit>(this)->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth
                                                     : QPlainTextEdit::NoWrap);
    });
    return *this;
}

// Qt's setTabChangesFocus. Ctrl+Tab moves the focus either way.
TsMultiLineEdit& TsMultiLineEdit::setTabMovesFocus(bool on) {
    tsOnGui([&] { as<QPlainTextEdit>(this)->setTabChangesFocus(on); });
    return *this;
}

// Reads the document's modified flag, which setText clears.
bool TsMultiLineEdit::isChanged() const {
    return tsOnGui([&] { return as<QPlainTextEdit>(this)->document()->isModified(); });
}

TsMultiLineEdit& TsMultiLineEdit::setChanged(bool on) {
    tsOnGui([&] { as<QPlainTextEdit>(this)->document()->setModified(on); });
    return *this;
}

// Offsets are in characters from 0: start 4, length 3 selects offsets 4 to 7. The view then
// scrolls to the selection.
TsMultiLineEdit& TsMultiLineEdit::selectRange(unsigned long start, unsigned long length) {
    tsOnGui([&] {
        auto* e = as<QPlainTextEdit>(this);
        QTextCursor c(e->document());
        c.setPosition(int(start));
        c.setPosition(int(start + length), QTextCursor::KeepAnchor);
        e->setTextCursor(c);
        e->ensureCursorVisible();
    });
    return *this;
}

// textChanged fires for program edits, addAsLast and setText as well as for typing.
TsMultiLineEdit& TsMultiLineEdit::onChange(std::function<void()> fn) {
    tsOnGui([&] {
        auto* e = as<QPlainTextEdit>(this);
        QObject::connect(e, &QPlainTextEdit::textChanged, e,
                         [this, fn] { TsFrameWindow::deliverInput(this, fn); });
    });
    return *this;
}
