/*
 * Lays out child windows in three ways on top of Qt layouts, touching widgets only through
 * tsOnGui. The grid canvas pairs a QGridLayout with a map from window to its cell, and the queries
 * answer from that map; cells count from 1 and become Qt's 0-based rows and columns. The split
 * canvas wraps a QSplitter and keeps each pane's share in two dynamic properties on the pane's
 * widget: the percentage set by code and the one the operator last dragged to, read back when the
 * splitter has no real sizes. The set canvas adds each adopted child to a box layout.
 */
#include "tessel/qt/TsCanvas.h"

#include "tessel/qt/TsWindowImpl.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QSplitter>

#include <map>

struct TsMultiCellCanvas::Layout {
    // The map mirrors what the grid holds; its spans are stored as at least 1.
    QGridLayout* grid = nullptr;
    std::map<const TsWindow*, TsCell> cells;
};

TsMultiCellCanvas::TsMultiCellCanvas(unsigned long id, TsWindow* parent)
    : TsWindow(id, parent,
               [](void* pw) -> void* { return new QWidget(static_cast<QWidget*>(pw)); }),
      layout_(std::make_unique<Layout>()) {
    tsOnGui([&] {
        layout_->grid = new QGridLayout(impl()->w());
        // No margins or spacing, so neighbouring cells touch.
        layout_->grid->setContentsMargins(0, 0, 0, 0);
        layout_->grid->setSpacing(0);
    });
}

TsMultiCellCanvas::~TsMultiCellCanvas() = default;

TsMultiCellCanvas& TsMultiCellCanvas::addToCell(TsWindow* w, unsigned long column,
                                                unsigned long row, unsigned long columnSpan,
                                                unsigned long rowSpan) {
    tsOnGui([&] {
        QWidget* cw = w ? w->impl()->w() : nullptr;
        // A null window, or a column or row of 0, is ignored.
        if (!cw || !layout_->grid || column == 0 || row == 0)
            return;
        // A window already placed is taken out first, so adding it again moves it rather than
        // leaving it in two cells.
        if (layout_->cells.count(w))
            layout_->grid->removeWidget(cw);
        if (cw->parentWidget() != impl()->w())
            cw->setParent(impl()->w());
        // Qt takes row before column and spans in that order; addToCell(&outline, 1, 1, 3, 3) puts
        // it at grid (0, 0) over 3 rows and 3 columns. A span of 0 becomes 1.
        layout_->grid->addWidget(cw, int(row - 1), int(column - 1), int(rowSpan ? rowSpan : 1),
                                 int(columnSpan ? columnSpan : 1));
        layout_->cells[w] = TsCell{column, row, columnSpan ? columnSpan : 1, rowSpan ? rowSpan : 1};
    });
    return *this;
}

TsMultiCellCanvas& TsMultiCellCanvas::removeFromCell(TsWindow* w) {
    tsOnGui([&] {
        auto it = layout_->cells.find(w);
        if (it == layout_->cells.end())
            return;
        if (QWidget* cw = w->impl()->w())
            layout_->grid->removeWidget(cw);
        layout_->cells.erase(it);
    });
    return *this;
}

std::optional<TsCell> TsMultiCellCanvas::cellOf(const TsWindow* w) const {
    return tsOnGui([&]() -> std::optional<TsCell> {
        auto it = layout_->cells.find(w);
        if (it == layout_->cells.end())
            return std::nullopt;
        return it->second;
    });
}

TsWindow* TsMultiCellCanvas::windowAt(unsigned long column, unsigned long row) const {
    return tsOnGui([&]() -> TsWindow* {
        // Only the starting cell matches: a window over (1,1) to (3,3) is found at (1,1), not at
        // (2,2).
        for (auto& [w, c] : layout_->cells)
            if (c.column == column && c.row == row)
                return const_cast<TsWindow*>(w);
        return nullptr;
    });
}

TsMultiCellCanvas& TsMultiCellCanvas::setColumnWidth(unsigned long column, int width,
                                                     bool expandable) {
    tsOnGui([&] {
        if (!column)
            return;
        // A fixed column gets its width as minimum and no stretch; an expandable one a minimum of
        // 0 and stretch 1. Column 0 is ignored.
        layout_->grid->setColumnMinimumWidth(int(column - 1), expandable ? 0 : width);
        layout_->grid->setColumnStretch(int(column - 1), expandable ? 1 : 0);
    });
    return *this;
}

TsMultiCellCanvas& TsMultiCellCanvas::setRowHeight(unsigned long row, int height, bool expandable) {
    tsOnGui([&] {
        if (!row)
            return;
        layout_->grid->setRowMinimumHeight(int(row - 1), expandable ? 0 : height);
        layout_->grid->setRowStretch(int(row - 1), expandable ? 1 : 0);
    });
    return *this;
}

// ---- split canvas ----------------------------------------------------------------------

namespace {
QSplitter* splitter(const TsWindow* w) {
    // Relies on the constructor having made the widget a QSplitter.
    return static_cast<QSplitter*>(w->impl()->w());
}
constexpr const char* kPercent = "tsSplitPercent";
// The share the operator last dragged the split to.
constexpr const char* kLivePercent = "tsSplitLivePercent";
} // namespace

TsSplitCanvas::TsSplitCanvas(unsigned long id, TsWindow* parent, Orientation o)
    : TsWindow(id, parent, [o](void* pw) -> void* {
          auto* s = new QSplitter(o == horizontalSplit ? Qt::Horizontal : Qt::Vertical,
                                  static_cast<QWidget*>(pw));
          s->setChildrenCollapsible(false);
          return s;
      }) {
    tsOnGui([&] {
        QSplitter* s = splitter(this);
        // Children made inside the canvas become splitter panes in the order they are created.
        impl()->adopt = [s](QWidget* child) { s->addWidget(child); };
        // What the operator made of the split is remembered, so that it can be told
        // while the split is hidden too.
        QObject::connect(s, &QSplitter::splitterMoved, s, [s] {
            const QList<int> sizes = s->sizes();
            long long total = 0;
            for (int v : sizes)
                total += v;
            if (total <= 0)
                return;
            // Shares round half up: sizes 300 and 700 give total 1000, and (30000 + 500) / 1000 =
            // 30.
            for (int i = 0; i < s->count(); ++i)
                s->widget(i)->setProperty(
                    kLivePercent, static_cast<qulonglong>((sizes[i] * 100LL + total / 2) / total));
        });
    });
}

TsSplitCanvas& TsSplitCanvas::setOrientation(Orientation o) {
    tsOnGui([&] {
        splitter(this)->setOrientation(o == horizontalSplit ? Qt::Horizontal : Qt::Vertical);
    });
    return *this;
}

TsSplitCanvas& TsSplitCanvas::setSplitWindowPercentage(TsWindow* w, unsigned long percent) {
    tsOnGui([&] {
        QSplitter* s = splitter(this);
        QWidget* cw = w ? w->impl()->w() : nullptr;
        int index = cw ? s->indexOf(cw) : -1;
        if (index < 0)
            return;
        // Clearing every dragged share lets the set percentages rule again, in what is reported
        // too.
        cw->setProperty(kPercent, static_cast<qulonglong>(percent));
        for (int i = 0; i < s->count(); ++i)
            s->widget(i)->setProperty(kLivePercent, QVariant());
        // Sizes in per-mille units of an imagined 100000-pixel canvas: the splitter scales
        // them to its real size, keeping the proportions.
        QList<int> sizes;
        for (int i = 0; i < s->count(); ++i) {
            QVariant v = s->widget(i)->property(kPercent);
            // Three panes with one set to 30 give sizes 30000, 0, 0; the two unset panes then get
            // (100000 - 30000) / 2 = 35000 each.
            sizes << (v.isValid() ? int(v.toULongLong()) : 0) * 1000;
        }
        int set = 0, unset = 0;
        for (int i = 0; i < s->count(); ++i)
            (s->widget(i)->property(kPercent).isValid() ? set : unset) += 1;
        int given = 0;
        for (int v : sizes)
            given += v;
        for (int i = 0; i < s->count(); ++i)
            if (!s->widget(i)->property(kPercent).isValid())
                sizes[i] = unset ? std::max(0, (100000 - given) / unset) : 0;
        s->setSizes(sizes);
    });
    return *this;
}

unsigned long TsSplitCanvas::splitWindowPercentage(TsWindow* w) const {
    return tsOnGui([&]() -> unsigned long {
        QSplitter* s = splitter(this);
        QWidget* cw = w ? w->impl()->w() : nullptr;
        int index = cw ? s->indexOf(cw) : -1;
        if (index < 0)
            return 0;
        QList<int> sizes = s->sizes();
        long long total = 0;
        for (int v : sizes)
            total += v;
        // Hidden or not yet sized: the dragged share, else the set one, else an even split, 33 for
        // three panes.
        if (total <= 0 || !s->isVisible()) {
            QVariant v = cw->property(kLivePercent);
            if (!v.isValid())
                v = cw->property(kPercent);
            return v.isValid() ? static_cast<unsigned long>(v.toULongLong())
                               : 100 / std::max(1, int(s->count()));
        }
        return static_cast<unsigned long>((sizes[index] * 100LL + total / 2) / total);
    });
}

// ---- set canvas ------------------------------------------------------------------------

TsSetCanvas::TsSetCanvas(unsigned long id, TsWindow* parent, Direction d)
    : TsWindow(id, parent,
               [](void* pw) -> void* { return new QWidget(static_cast<QWidget*>(pw)); }) {
    tsOnGui([&] {
        QWidget* w = impl()->w();
        auto* box =
            new QBoxLayout(d == horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, w);
        box->setContentsMargins(4, 4, 4, 4);
        // Reparented first, so a child made under another widget still lands in this box; children
        // line up in adoption order.
        impl()->adopt = [w, box](QWidget* child) {
            child->setParent(w);
            box->addWidget(child);
        };
    });
}
