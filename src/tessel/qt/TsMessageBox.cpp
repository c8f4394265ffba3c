#include "tessel/qt/TsMessageBox.h"

#include "tessel/qt/TsApplication.h"
#include "tessel/qt/TsStandIn.h"
#include "tessel/qt/TsWindow.h"
#include "tessel/qt/TsWindowImpl.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <map>
#include <optional>

namespace {
struct ButtonSpec {
    QMessageBox::StandardButton button;
    TsAnswer answer;
};

std::vector<ButtonSpec> buttonsOf(TsMessageBox::Buttons b) {
    switch (b) {
    case TsMessageBox::okButton:
        return {{QMessageBox::Ok, TsMessageBox::ok}};
    case TsMessageBox::okCancelButton:
        return {{QMessageBox::Ok, TsMessageBox::ok}, {QMessageBox::Cancel, TsMessageBox::cancel}};
    case TsMessageBox::yesNoButton:
        return {{QMessageBox::Yes, TsMessageBox::yes}, {QMessageBox::No, TsMessageBox::no}};
    case TsMessageBox::yesNoCancelButton:
        return {{QMessageBox::Yes, TsMessageBox::yes},
                {QMessageBox::No, TsMessageBox::no},
                {QMessageBox::Cancel, TsMessageBox::cancel}};
    }
    // Reached only for a value outside the enum; such a box shows a single OK.
    return {{QMessageBox::Ok, TsMessageBox::ok}};
}

QMessageBox::Icon iconOf(TsMessageBox::Icon i) {
    switch (i) {
    case TsMessageBox::informationIcon:
        return QMessageBox::Information;
    case TsMessageBox::warningIcon:
        return QMessageBox::Warning;
    case TsMessageBox::errorIcon:
        return QMessageBox::Critical;
    case TsMessageBox::queryIcon:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

TsMessageBox::TsMessageBox(TsWindow* owner) : owner_(owner) {}

TsMessageBox::TsMessageBox(const TsWindowHandle& owner) : owner_(owner) {}

TsMessageBox& TsMessageBox::setTitle(const TsString& title) {
    title_ = title;
    return *this;
}

namespace {
// What closing the box without a choice answers: nothing goes ahead.
TsAnswer escapeAnswer(TsMessageBox::Buttons b) {
    switch (b) {
    case TsMessageBox::okButton:
        return TsMessageBox::ok;
    case TsMessageBox::yesNoButton:
        return TsMessageBox::no;
    default:
        return TsMessageBox::cancel;
    }
}
} // namespace

TsAnswer TsMessageBox::show(const TsString& text, Buttons buttons, Icon icon, int defaultButton) {
    TsApplication::ensure();
    TsStandIn* const standIn = tsStandIn();
    if (standIn)
        standIn->boxStarting();
    // A job that the ending program waits for asks nobody.
    if (!TsThread::isGuiThread() && TsThread::endingWorkers())
        return escapeAnswer(buttons);
    auto specs = buttonsOf(buttons);
    // An out-of-range position falls back to the first button: yesNoButton with 3 gives 1, so Yes
    // becomes the default.
    if (defaultButton < 1 || defaultButton > int(specs.size()))
        defaultButton = 1;
    Record rec;
    rec.title = title_;
    rec.text = text;
    rec.buttons = buttons;
    rec.icon = icon;
    rec.defaultButton = defaultButton;

    // The answer comes back through shared state: the box may outlive this call's frame
    // on the GUI thread's loop.
    auto answer = std::make_shared<std::optional<Answer>>();
    // Set on the GUI thread inside the builder, and read here only after tsRunDialog has returned.
    std::optional<Answer> scripted;
    const bool answered = tsRunDialog(
        owner_,
        [&](QWidget* parent, bool onGui) {
            // The handle is read on the GUI thread as the box is built; a closed owner gives null,
            // so the record shows no owner and ownerId 0.
            const TsWindow* owner = owner_.get();
            rec.hasOwner = owner != nullptr;
            rec.ownerId = owner ? owner->id() : 0;
            auto* box = new QMessageBox(iconOf(icon), toQ(title_), toQ(text), QMessageBox::NoButton,
                                        parent);
            // tsRunDialog frees the box itself, so Qt must not delete it on close.
            box->setAttribute(Qt::WA_DeleteOnClose, false);
            std::map<QAbstractButton*, Answer> answers;
            QAbstractButton* escape = nullptr;
            for (std::size_t i = 0; i < specs.size(); ++i) {
                QAbstractButton* b = box->addButton(specs[i].button);
                answers[b] = specs[i].answer;
                if (int(i) + 1 == defaultButton)
                    box->setDefaultButton(static_cast<QPushButton*>(b));
                // Escape takes the Cancel button, or the only button of an OK box; a yes/no box
                // gets no escape button here.
                if (specs[i].answer == cancel || (specs.size() == 1))
                    escape = b;
            }
            if (escape)
                box->setEscapeButton(escape);
            QObject::connect(box, &QMessageBox::buttonClicked, box,
                             [answer, answers](QAbstractButton* b) {
                                 // A click on a button that is not in the map counts as cancel.
                                 auto it = answers.find(b);
                                 *answer = it != answers.end() ? it->second : cancel;
                             });
            box->setWindowModality(onGui ? Qt::ApplicationModal : Qt::NonModal);
            if (standIn)
                scripted = standIn->boxAnswer(*box, rec, specs[defaultButton - 1].answer);
            if (scripted) {
                Answer want = *scripted;
                // The zero-delay timer on the box fires only once the dialog's loop is running, so
                // the click happens on a shown box, not while it is still being built.
                QTimer::singleShot(0, box, [box, answers, want] {
                    for (auto& [b, a] : answers)
                        if (a == want) {
                            b->click();
                            return;
                        }
                    box->done(0); // an answer the box cannot give closes it as cancelled
                });
            }
            return box;
        },
        [answer](QDialog&, int) {
            // No button wrote an answer, as after the scripted done(0), so the box counts as
            // cancelled.
            if (!*answer)
                *answer = cancel;
        });
    // The program is ending its jobs, or the box went with its owner: nobody answered.
    if (!answered || !*answer)
        *answer = escapeAnswer(buttons);
    // The answer is set by now, by a button, the finished handler or escapeAnswer.
    rec.answer = **answer;
    if (scripted)
        standIn->boxAnswered(rec);
    return rec.answer;
}
