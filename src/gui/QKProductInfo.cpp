/*
 * Builds the product information dialog: a vertical canvas holding the title, the logo, centred
 * text lines filled from the string table and an OK button. A click on the logo asks toggle_ for
 * the picture to show and whether to show the birthday line, passing today's month and day from
 * today_.
 */
#include "gui/QKProductInfo.h"

#include "gui/QKMainWindow.h"
#include "model/core/QKIds.h"
#include "model/core/QKTextIds.h"
#include "tessel/core/TsIds.h"
#include "tessel/core/TsStringTable.h"

#include <ctime>

namespace {
constexpr TsColor kDarkBlue{0, 0, 128};
constexpr TsColor kYellow{255, 255, 0};

// Gives the month as 1 to 12 and the day of the month, both in local time; for example, tm_mon 0
// becomes month 1.
std::pair<int, int> localToday() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_mon + 1, tm.tm_mday};
}
} // namespace

// Takes both version texts from the owner's session and delegates.
QKProductInfoDialog::QKProductInfoDialog(QKMainWindow* owner)
    : QKProductInfoDialog(owner, owner->session().programVersion(),
                          owner->session().languageVersion()) {}

QKProductInfoDialog::QKProductInfoDialog(TsWindow* owner, const TsString& programVersion,
                                         const TsString& languageVersion)
    : TsFrameWindow(frameId, nullptr, owner,
                    TsFrameWindow::dialogStyle | TsFrameWindow::acceleratorResource),
      canvas_(canvasId, this, TsSetCanvas::vertical), title_(titleId, &canvas_),
      logo_(logoId, &canvas_), today_(localToday) {
    handleEventsFor(this);
    setText(TsStringTable::get(textProductInfoTitle));
    canvas_.setFont({"Helv", 8});
    logo_.setBitmap(bitmapLogo);
    title_.setText(TsStringTable::get(textProductTitle));
    title_.setForegroundColor(TsColor::black());
    title_.setFont({"Times New Roman", 36});
    for (unsigned long id = firstLineId; id <= lastLineId; ++id) {
        auto text = std::make_unique<TsStaticText>(id, &canvas_);
        text->setFont({"Helv", 8});
        text->setAlignment(TsStaticText::centered);
        lines_.push_back(std::move(text));
    }
    ok_ = std::make_unique<TsPushButton>(okId, &canvas_);
    for (unsigned long id : {2052ul, 2053ul, 2054ul})
        line(id).setText(TsStringTable::get(textProductTopLines + (id - 2052)));
    line(2055).setText(TsStringTable::format(textProductVersions, programVersion, languageVersion));
    for (unsigned long id = 2056; id <= lastLineId; ++id)
        line(id).setText(TsStringTable::get(textProductAboutLines + (id - 2056)));
    ok_->setText(TsStringTable::get(textProductOkButton));
    ok_->setDefault();
    logo_.onMouse([this](TsMouseEvent& e) { return logoClicked(e); });
    setClient(&canvas_);
    centerOnDesktop();
    ok_->setFocus();
}

QKProductInfoDialog::~QKProductInfoDialog() {
    // The logo's handler is cleared and event handling stopped before the members they use are
    // destroyed.
    logo_.clearMouseHandler();
    stopHandlingEventsFor(this);
    retire();
}

bool QKProductInfoDialog::command(TsEvent& event) {
    // OK and the cancel key both dismiss with okId, so the dialog's result is the same either way.
    if (event.id == okId || event.id == tsCancelKey) {
        dismiss(okId);
        return true;
    }
    return false;
}

bool QKProductInfoDialog::logoClicked(TsMouseEvent& event) {
    // Only a button press acts; other mouse actions return false and pass on.
    if (event.action != TsMouseEvent::buttonDown)
        return false;
    auto [month, day] = today_();
    auto view = toggle_.press(month, day);
    logo_.setBitmap(view.bitmap);
    TsStaticText& wish = line(birthdayLineId);
    if (view.bitmap == bitmapLogoFlipped) {
        if (view.birthdayLine) {
            wish.setText(TsStringTable::get(textBirthday));
            wish.setBackgroundColor(kDarkBlue);
            wish.setForegroundColor(kYellow);
            wish.setAlignment(TsStaticText::centered, TsStaticText::verticallyCentered);
        }
    } else {
        wish.setText(TsStringTable::get(textNoWish));
        wish.setBackgroundColor(line(2057).backgroundColor());
    }
    return true;
}
