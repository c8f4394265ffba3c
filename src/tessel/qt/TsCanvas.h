// Canvases: windows that lay out the windows inside them.
//
// TsMultiCellCanvas is a grid of cells counted from 1 as (column, row). A window inside
// it occupies no cell until it is put into one with addToCell; removeFromCell takes it
// out again (it stays a child and keeps its visibility), so another window can take its
// place. Rows and columns are expandable (they share the extra space) or fixed at a size
// in pixels.
//
//   TsMultiCellCanvas pane(2003, &split);
//   pane.addToCell(&outline, 1, 1, 3, 3).addToCell(&tree, 2, 2);
//   pane.setColumnWidth(1, 2).setColumnWidth(2, 0, true);
//
// TsSplitCanvas shows its windows side by side (horizontal) or top and bottom (vertical)
// with movable splitters, in the order they were created; each pane's share is a
// percentage. TsSetCanvas lays its windows out in a row or a column.
#pragma once

#include "tessel/qt/TsWindow.h"

#include <optional>

struct TsCell {
    unsigned long column = 0, row = 0, columnSpan = 1, rowSpan = 1;
    bool operator==(const TsCell&) const = default;
};

class TsMultiCellCanvas : public TsWindow {
public:
    TsMultiCellCanvas(unsigned long id, TsWindow* parent);
    ~TsMultiCellCanvas() override;

    TsMultiCellCanvas& addToCell(TsWindow* w, unsigned long column, unsigned long row,
                                 unsigned long columnSpan = 1, unsigned long rowSpan = 1);
    TsMultiCellCanvas& removeFromCell(TsWindow* w);
    // The cell a window occupies, if any.
    std::optional<TsCell> cellOf(const TsWindow* w) const;
    // The window whose cell starts at (column, row), if any.
    TsWindow* windowAt(unsigned long column, unsigned long row) const;

    // width 0 with expandable = true makes the column share the extra space; otherwise
    // it is fixed at width pixels.
    TsMultiCellCanvas& setColumnWidth(unsigned long column, int width, bool expandable = false);
    TsMultiCellCanvas& setRowHeight(unsigned long row, int height, bool expandable = false);

    struct Layout;

private:
    std::unique_ptr<Layout> layout_;
};

class TsSplitCanvas : public TsWindow {
public:
    enum Orientation { horizontalSplit, verticalSplit }; // side by side; top and bottom
    TsSplitCanvas(unsigned long id, TsWindow* parent, Orientation o = verticalSplit);

    TsSplitCanvas& setOrientation(Orientation o);
    // The share of the canvas that the pane of window w gets, in percent.
    TsSplitCanvas& setSplitWindowPercentage(TsWindow* w, unsigned long percent);
    unsigned long splitWindowPercentage(TsWindow* w) const;
};

class TsSetCanvas : public TsWindow {
public:
    enum Direction { horizontal, vertical };
    TsSetCanvas(unsigned long id, TsWindow* parent, Direction d = horizontal);
};
