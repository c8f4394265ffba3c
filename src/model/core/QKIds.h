// Ids that several layers share, each defined once: the window ids of the main window's
// parts (a card asks its container whether it is one of the two built trees; tests and
// the window dump find the parts by them), the command ids of every window, and the ids
// of the menus that code picks. The menu and key files under res/ use the same numbers.
//
//   if (container->id() == resourceBuildTreeId) ...
//   QKMainWindow::tarqTreeId   // the same enumerators, seen from the window
//   TsTargetHandle(mainWindow).sendCommand(cmdHostUnavailable);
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

// Commands: the ids of menu items and accelerators, and of the commands that windows and
// workers send each other. A number means the same command in every window that takes it
// (cmdClose closes whichever window it reaches).
enum QKCommandId : unsigned long {
    // Pop-up menus of the trees.
    cmdExpandItem = 4001,
    cmdCollapseItem = 4002,
    cmdOpenSettings = 4003,
    cmdDeleteSelected = 4004,
    cmdDeleteKey = 4005,
    cmdGetChildren = 4006,
    cmdShowFields = 4007,
    cmdGetChildrenToo = 4013,
    cmdUnlink = 4018,
    cmdDeleteFromTarq = 4019,
    cmdObjectIdItem = 4022,      // a placeholder item that shows the object id
    cmdObjectIdSeparator = 4023, // the separator under it
    cmdRemoveChildIcons = 4024,
    // The main window's menu bar and keys.
    cmdShowSource = 4103,
    cmdOpenFile = 4104,
    cmdOpenFromHost = 4105,
    cmdSaveFile = 4106,
    cmdSaveFileAs = 4107,
    cmdSaveToHost = 4108,
    cmdMergeFile = 4109,
    cmdMergeFromHost = 4110,
    cmdClose = 4111,
    cmdNewFile = 4112,
    cmdStopServer = 4113,
    cmdAltBackspace = 4121,
    cmdShiftInsert = 4122,
    cmdFind = 4123,
    cmdLocate = 4125,
    cmdQuery = 4126,
    cmdProductInfo = 4134,
    cmdHelpContents = 4135,
    cmdFontDialogs = 4142,
    cmdFontContainers = 4143,
    cmdFontOutput = 4144,
    cmdFontReset = 4145,
    cmdHostCommunications = 4146,
    cmdExpandAll = 4151,
    cmdCollapseAll = 4152,
    cmdToKoralt = 4155,
    cmdToTarqView = 4156,
    cmdSaveAndRun = 4161,
    cmdSaveAndCollect = 4162,
    cmdHelpUsing = 4163,
    // The generated-source window.
    cmdReimportText = 4166,
    cmdCut = 4168,
    cmdCopy = 4169,
    cmdPaste = 4170,
    cmdUndo = 4171,
    cmdRefreshFont = 4172,
    // Prompts, and the start-up ping's report.
    cmdRemindAtStartup = 4201,
    cmdHostUnavailable = 4202,
    cmdPromptOnExit = 4203,
    // The host transaction window.
    cmdShowTransactions = 4211,
    cmdSaveTransactionsAs = 4214,
    cmdCloseTransactions = 4215,
    cmdClearTransactions = 4217,
    cmdFindTransaction = 4218,
    cmdLoggingOn = 4219,
    cmdLoggingOff = 4220,
    cmdTransactionSettings = 4222,
    cmdFontChanged = 4223, // the output font changed: windows that show output take it again
    // The fields window, its controller and its send progress.
    cmdSendFields = 4230,
    cmdFindField = 4232,
    cmdFieldSent = 4240,
    cmdAllFieldsSent = 4242,
    cmdCloseFields = 4243,
    // Find, Locate and Query: the next step of a search, and a failed request.
    cmdShowNext = 4233,
    cmdLocateAgain = 4234,
    cmdQueryAgain = 4235,
    cmdRequestFailed = 4236,
    // The personality changed.
    cmdSwitchedToKoralt = 4250,
    cmdSwitchedToTarqView = 4251,
    // Help.
    cmdHelpIndex = 32787,
    cmdGeneralHelp = 32788,
};

// Menus: the pop-up menus of the trees and the submenus that code reaches by id.
enum QKMenuId : unsigned long {
    menuTreeRoot = 4000,      // root folders and the empty area of a tree
    menuQueryTemplate = 4008, // a template with a TARQView query
    menuQueryTemplateWithChildren = 4009,
    menuStatement = 4010, // a built statement
    menuStatementWithChildren = 4011,
    menuTarqObjectNode = 4012,
    menuTarqClass = 4014,
    menuTarqClassWithChildren = 4015,
    menuTarqObject = 4016, // a TARQ object with an object id
    menuFieldsLink = 4017, // a link item of a fields window
    menuHelp = 4130,
    menuPersonality = 4173,
};
