// The basic controls: static text, group box, combination box, entry field, push
// button, check box, radio button, text spin button and multi-line edit.
//
// Controls are windows inside a canvas or frame. Those that the operator acts on report
// to the frame that contains them: a push button sends its id as a command event with
// source 1; the others call the function given to onChange/onClick (on the GUI thread).
// Texts are TsStrings; every operation may be called from any thread.
//
//   TsComboBox status(2014, &client, TsComboBox::dropDown);
//   status.insertItem(0, "Save file a.QKS finished.");
//   status.setText("Save file a.QKS finished.");
#pragma once

#include "tessel/qt/TsWindow.h"

class TsStaticText : public TsWindow {
public:
    enum Alignment { left = 0, centered = 1, right = 2 };
    enum VerticalAlignment { top = 0, verticallyCentered = 1, bottom = 2 };
    TsStaticText(unsigned long id, TsWindow* parent);
    TsString text() const override;
    TsWindow& setText(const TsString& text) override;
    TsStaticText& setAlignment(Alignment h, VerticalAlignment v = verticallyCentered);
};

// A frame drawn around other windows, with an optional title.
class TsGroupBox : public TsWindow {
public:
    TsGroupBox(unsigned long id, TsWindow* parent);
    TsString text() const override;
    TsWindow& setText(const TsString& text) override;
};

class TsComboBox : public TsWindow {
public:
    // dropDown: an entry field with a list that drops down; readOnlyDropDown: a list only.
    enum Style { dropDown, readOnlyDropDown };
    TsComboBox(unsigned long id, TsWindow* parent, Style style = dropDown);

    // The entry field's text.
    TsString text() const override;
    TsWindow& setText(const TsString& text) override;
    // Longest text the operator may type or paste; a longer text given by setText, or a
    // list entry picked, is held whole.
    TsComboBox& setLimit(unsigned long limit);

    // List entries, counted from 0.
    TsComboBox& insertItem(unsigned long index, const TsString& text);
    TsComboBox& addAsLast(const TsString& text);
    TsComboBox& removeAll();
    unsigned long count() const;
    TsString itemText(unsigned long index) const;
    std::vector<TsString> items() const;
    TsComboBox& deselect();
    // Called after the operator picks an entry or edits the text.
    TsComboBox& onChange(std::function<void()> fn);
    // An entry field that shows texts but takes no typing; the list still drops down.
    TsComboBox& setEntryReadOnly(bool readOnly = true);
};

class TsEntryField : public TsWindow {
public:
    TsEntryField(unsigned long id, TsWindow* parent);
    TsString text() const override;
    TsWindow& setText(const TsString& text) override;
    // Longest text the operator may type or paste; a longer text given by setText is held
    // whole, and may be shortened but not lengthened.
    TsEntryField& setLimit(unsigned long limit);
    unsigned long limit() const;
    TsEntryField& setReadOnly(bool on = true);
    bool isReadOnly() const;
    // Whether the operator changed the text since the last setChanged(false).
    bool isChanged() const;
    TsEntryField& setChanged(bool on);
    TsEntryField& hideText(bool on = true); // shows bullets instead of the characters
    TsEntryField& onChange(std::function<void()> fn);
};

class TsPushButton : public TsWindow {
public:
    TsPushButton(unsigned long id, TsWindow* parent);
    TsString text() const override;
    TsWindow& setText(const TsString& text) override;
    TsPushButton& setDefault(bool on = true);
    bool isDefault() const;
    // Whether a mouse click moves the keyboard focus to the button (it does by default);
    // off, the focus stays where the operator is typing. Tab still reaches the button.
    TsPushButton& setFocusOnClick(bool on);
    bool takesFocusOnClick() const;
    // Clicks the button as the operator would.
    TsPushButton& click();
};

// Spins through a fixed list of texts with its arrows or the arrow keys; the text cannot
// be typed. It wraps from the last choice to the first.
class TsTextSpinButton : public TsWindow {
public:
    TsTextSpinButton(unsigned long id, TsWindow* parent);
    TsTextSpinButton& setChoices(const std::vector<TsString>& choices);
    std::vector<TsString> choices() const;
    // The choice shown.
    TsString text() const override;
    // Spins to the choice with this text; a text that is no choice changes nothing.
    TsWindow& setText(const TsString& text) override;
    // Spins by steps choices (negative: backwards), as the arrows do.
    TsTextSpinButton& spin(int steps);
};

class TsCheckBox : public TsWindow {
public:
    TsCheckBox(unsigned long id, TsWindow* parent);
    TsString text() const override;
    TsWindow& setText(const TsString& text) override;
    bool isSelected() const;
    TsCheckBox& select(bool on = true);
    TsCheckBox& deselect() { return select(false); }
    TsCheckBox& click();
    TsCheckBox& onClick(std::function<void()> fn);
};

// Radio buttons with the same parent form a group: selecting one deselects the others.
class TsRadioButton : public TsWindow {
public:
    TsRadioButton(unsigned long id, TsWindow* parent);
    TsString text() const override;
    TsWindow& setText(const TsString& text) override;
    bool isSelected() const;
    TsRadioButton& select();
    TsRadioButton& click();
    TsRadioButton& onClick(std::function<void()> fn);
};

class TsMultiLineEdit : public TsWindow {
public:
    TsMultiLineEdit(unsigned long id, TsWindow* parent);
    TsString text() const override;
    TsWindow& setText(const TsString& text) override;
    TsMultiLineEdit& addAsLast(const TsString& text);
    TsMultiLineEdit& setReadOnly(bool on = true);
    bool isReadOnly() const;
    TsMultiLineEdit& setWordWrap(bool on = true);
    // Tab and Shift+Tab move to the next and previous control instead of typing a tab,
    // for a value in a form of controls, where a tab is never part of the value.
    TsMultiLineEdit& setTabMovesFocus(bool on = true);
    bool isChanged() const;
    TsMultiLineEdit& setChanged(bool on);
    // Selects the text from 0-based offset start, length characters, and shows it.
    TsMultiLineEdit& selectRange(unsigned long start, unsigned long length);
    TsMultiLineEdit& onChange(std::function<void()> fn);
};
