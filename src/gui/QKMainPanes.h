// QKMainPanes: the main window's panes, the trees they hold, its status line and the
// placeholders that stand in for a pane's trees while a worker fills or empties them.
//
// The main window owns one, lays it out and shows the placeholders; whoever sets the fonts,
// moves a splitter or looks at which pane shows reaches the panes here:
//
//   window.panes().koraltPane.setFont(font);
//
// GUI thread.
#pragma once

#include "tessel/qt/TsCanvas.h"
#include "tessel/qt/TsCnrCtl.h"
#include "tessel/qt/TsControls.h"

class TsFrameWindow;

struct QKMainPanes {
    // Builds them under the frame; the main window lays them out and fills them.
    explicit QKMainPanes(TsFrameWindow* frame);
    QKMainPanes(const QKMainPanes&) = delete;
    QKMainPanes& operator=(const QKMainPanes&) = delete;

    // Windows, in the order they are created.
    TsMultiCellCanvas clientCanvas;
    TsMultiCellCanvas paneCanvas;
    TsMultiCellCanvas tarqPane;
    TsSplitCanvas koraltPane;
    TsMultiCellCanvas leftPane;
    TsGroupBox leftOutline;
    TsSplitCanvas resourceSplit;
    TsCnrCtl resourceTree;
    TsMultiCellCanvas rightPane;
    TsGroupBox rightOutline;
    TsSplitCanvas buildSplit;
    TsCnrCtl resourceBuildTree;
    TsCnrCtl viewBuildTree;
    TsComboBox statusCombo;
    TsStaticText rightSaving;
    TsStaticText leftOpening;
    TsStaticText rightOpening;
    TsStaticText tarqOpening;
    TsCnrCtl tarqTree;
    TsGroupBox tarqOutline;
    TsStaticText rightDeleting;
};
