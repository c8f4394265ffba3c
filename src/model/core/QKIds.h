// Ids that several layers share, each defined once: the window ids of the main window's
// parts (a card asks its container whether it is one of the two built trees; tests and
// the window dump find the parts by them).
//
//   if (container->id() == resourceBuildTreeId) ...
//   QKMainWindow::tarqTreeId   // the same enumerators, seen from the window
#pragma once

// Window ids of the main window's parts.
enum QKWindowId : unsigned long {
    clientCanvasId = 32776,
    paneCanvasId = 2001,
    koraltPaneId = 2002,
    leftPaneId = 2003,
    leftOutlineId = 2004,
    resourceSplitId = 2005,
    resourceTreeId = 2006,
    resourceBuildTreeId = 2007,
    rightPaneId = 2008,
    rightOutlineId = 2009,
    viewBuildTreeId = 2010,
    tarqPaneId = 2011,
    tarqOutlineId = 2012,
    tarqTreeId = 2013,
    statusComboId = 2014,
    rightSavingId = 2016,
    leftOpeningId = 2017,
    rightOpeningId = 2018,
    tarqOpeningId = 2019,
    rightDeletingId = 2020,
    buildSplitId = 2081,
};
