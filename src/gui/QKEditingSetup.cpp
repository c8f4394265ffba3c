/*
 * Hooks editing onto a main window's trees; the providers and menu handlers sit in file-level
 * arrays that last until the program ends.
 */
#include "gui/QKEditingSetup.h"

#include "gui/QKCardEditor.h"
#include "gui/QKDragDrop.h"
#include "gui/QKMainWindow.h"
#include "gui/QKTreeMenuHandler.h"

#include <array>
#include <memory>

namespace {
std::array<std::unique_ptr<QKCardDragProvider>, 3> providers;
std::array<std::unique_ptr<QKTreeMenuHandler>, 4> menuHandlers;
} // namespace

void attachEditing(QKMainWindow* main) {
    // A null window attaches nothing.
    if (!main)
        return;
    QKCardEditorWindow::install(*main);
    TsCnrCtl* dragTrees[] = {main->resourceTree(), main->resourceBuildTree(),
                             main->viewBuildTree()};
    // Each assignment destroys the provider that an earlier call made for the same tree.
    for (std::size_t i = 0; i < providers.size(); ++i)
        providers[i] = std::make_unique<QKCardDragProvider>(main->document(), dragTrees[i]);
    TsCnrCtl* menuTrees[] = {main->resourceTree(), main->resourceBuildTree(), main->viewBuildTree(),
                             main->tarqTree()};
    for (std::size_t i = 0; i < menuHandlers.size(); ++i) {
        menuHandlers[i] = std::make_unique<QKTreeMenuHandler>(main);
        menuHandlers[i]->handleEventsFor(menuTrees[i]);
    }
}
