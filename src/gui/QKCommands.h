// The main window's commands, one table per feature module: each module's file
// (QK<Module>Commands.cpp) adds its commands to the window's table, every command on one
// line with its handler and its enable rule (gui/core/QKCommandTable.h), and the tests of
// the module's commands are in tests/gui/<Module>CommandsTest.cpp. The window builds its
// table once, in its constructor, from all of them.
#pragma once

class QKCommandTable;
class QKMainWindow;

// All of them.
void addCommands(QKCommandTable& table, QKMainWindow& window);

void addLocalFileCommands(QKCommandTable& table, QKMainWindow& window);
void addHostFileCommands(QKCommandTable& table, QKMainWindow& window);
void addEditingCommands(QKCommandTable& table, QKMainWindow& window);
void addTarqCommands(QKCommandTable& table, QKMainWindow& window);
void addViewCommands(QKCommandTable& table, QKMainWindow& window);
void addSettingsCommands(QKCommandTable& table, QKMainWindow& window);
void addFontCommands(QKCommandTable& table, QKMainWindow& window);
void addHelpCommands(QKCommandTable& table, QKMainWindow& window);
