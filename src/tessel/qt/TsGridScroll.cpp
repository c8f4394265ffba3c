/*
 * Answers row heights and scroll positions by reading the Qt grid layout behind the canvas and the
 * scroll area behind the view port, each on the GUI thread through tsOnGui. A widget of another
 * kind yields 0 or no scroll.
 */
#include "tessel/qt/TsGridScroll.h"

#include "tessel/qt/TsWindowImpl.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>

int tsRowHeight(const TsMultiCellCanvas& canvas, unsigned long row) {
    return tsOnGui([&] {
        QWidget* w = canvas.impl()->w();
        auto* grid = w ? qobject_cast<QGridLayout*>(w->layout()) : nullptr;
        // Rows are 1-based here and 0-based in Qt, so row 3 reads grid row 2. Row 0 or a row past
        // rowCount gives 0.
        if (!grid || row == 0 || static_cast<int>(row) > grid->rowCount())
            return 0;
        grid->activate();
        return grid->cellRect(static_cast<int>(row - 1), 0).height();
    });
}

void tsScrollTo(TsViewPort& port, int y) {
    tsOnGui([&] {
        if (auto* area = qobject_cast<QScrollArea*>(port.impl()->w()))
            area->verticalScrollBar()->setValue(y);
    });
}

int tsScrollPosition(const TsViewPort& port) {
    return tsOnGui([&] {
        auto* area = qobject_cast<QScrollArea*>(port.impl()->w());
        return area ? area->verticalScrollBar()->value() : 0;
    });
}
