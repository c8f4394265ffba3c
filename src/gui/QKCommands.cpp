/*
 * Fills the main window's command table by calling each feature module's adder once, all on the
 * same table and window.
 */
#include "gui/QKCommands.h"

// In the order of the menu bar.
void addCommands(QKCommandTable& table, QKMainWindow& window) {
    addLocalFileCommands(table, window);
    addHostFileCommands(table, window);
    addEditingCommands(table, window);
    addTarqCommands(table, window);
    addViewCommands(table, window);
    addSettingsCommands(table, window);
    addFontCommands(table, window);
    addHelpCommands(table, window);
}
