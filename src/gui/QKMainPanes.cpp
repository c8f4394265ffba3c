/*
 * Builds every pane window as a child of its parent. Members are initialised in declaration order,
 * so each parent already exists when its children name it: the client canvas under the frame, the
 * pane canvas and status combo under it, and each tree under its split or pane. Reordering the
 * struct's fields would hand a child an unbuilt parent.
 */
#include "gui/QKMainPanes.h"

#include "model/core/QKIds.h"
#include "tessel/qt/TsFrameWindow.h"

using enum QKWindowId;

QKMainPanes::QKMainPanes(TsFrameWindow* frame)
    : clientCanvas(clientCanvasId, frame), paneCanvas(paneCanvasId, &clientCanvas),
      tarqPane(tarqPaneId, &paneCanvas),
      koraltPane(koraltPaneId, &paneCanvas, TsSplitCanvas::horizontalSplit),
      leftPane(leftPaneId, &koraltPane), leftOutline(leftOutlineId, &leftPane),
      resourceSplit(resourceSplitId, &leftPane), resourceTree(resourceTreeId, &resourceSplit),
      rightPane(rightPaneId, &koraltPane), rightOutline(rightOutlineId, &rightPane),
      buildSplit(buildSplitId, &rightPane), resourceBuildTree(resourceBuildTreeId, &buildSplit),
      viewBuildTree(viewBuildTreeId, &buildSplit),
      statusCombo(statusComboId, &clientCanvas, TsComboBox::dropDown),
      rightSaving(rightSavingId, &rightPane), leftOpening(leftOpeningId, &leftPane),
      rightOpening(rightOpeningId, &rightPane), tarqOpening(tarqOpeningId, &tarqPane),
      tarqTree(tarqTreeId, &tarqPane), tarqOutline(tarqOutlineId, &tarqPane),
      rightDeleting(rightDeletingId, &rightPane) {}
