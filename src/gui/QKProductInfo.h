// QKProductInfoDialog: the small modal box of "Product information" with the product
// title, a picture, the program and language versions and an OK button.
//
// Help > Product information builds it on its stack, shows it modally and lets it go
// when the operator closes it with OK or Esc. A press on the picture swaps it for the
// second picture and back.
//
//   QKProductInfoDialog box(this);   // the main window
//   box.showModally();
#pragma once

#include "gui/core/QKLogoToggle.h"
#include "model/core/QKIds.h"
#include "tessel/qt/TsBitmapControl.h"
#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsControls.h"
#include "tessel/qt/TsFrameWindow.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QKMainWindow;

class QKProductInfoDialog : public TsFrameWindow, public TsCommandHandler {
public:
    enum Id : unsigned long {
        frameId = frameProductInfo,
        canvasId = 2022,
        titleId = 2051,
        firstLineId = 2052, // 2052 to 2060: the text lines under the picture
        lastLineId = 2060,
        okId = 2061,
        logoId = 2062,
        birthdayLineId = 2058,
    };

    // Builds the box with the main window's versions; the box is shown by showModally.
    explicit QKProductInfoDialog(QKMainWindow* owner);
    QKProductInfoDialog(TsWindow* owner, const TsString& programVersion,
                        const TsString& languageVersion);
    ~QKProductInfoDialog() override;

    bool command(TsEvent& event) override;
    // A mouse action on the picture: a press flips the picture; the rest is not handled.
    bool logoClicked(TsMouseEvent& event);

    // Today's local date as (month, day); tests put in the date they need.
    void setDateSource(std::function<std::pair<int, int>()> today) { today_ = std::move(today); }

    TsBitmapControl& logo() { return logo_; }
    TsStaticText& titleLine() { return title_; }
    TsStaticText& line(unsigned long id) { return *lines_.at(id - firstLineId); }
    TsPushButton& okButton() { return *ok_; }

private:
    TsSetCanvas canvas_;
    TsStaticText title_;
    TsBitmapControl logo_;
    std::vector<std::unique_ptr<TsStaticText>> lines_;
    // Created after the lines: the canvas shows its windows in the order they were made.
    std::unique_ptr<TsPushButton> ok_;
    QKLogoToggle toggle_;
    std::function<std::pair<int, int>()> today_;
};
