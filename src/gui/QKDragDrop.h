// Drag and drop of cards between the main window's trees.
//
// The operator builds statements by dragging templates from the resource tree (2006) into
// the two built trees (2007 resources and aggregates, 2010 views), and moves or copies
// built statements within and between those two. The class library does the dragging;
// this module supplies the program's decisions: a QKCardDragProvider attached to each of
// the three trees checks every drag-enter against the rules of gui/core/QKDragRules.h,
// and QKCardDragItem carries out the drop: it copies the card (QKControlCard::objectCopy)
// or leaves a move to the tree's standard drop, turns a card dropped onto an AGGREGATE
// into an Aggregate Child where the rules say so, arranges for the card editor to open on
// a fresh copy of a template, and marks the built source as changed.
//
//   QKCardDragProvider resourceProvider(main->document(), main->resourceTree());
//   QKCardDragProvider buildProvider(main->document(), main->resourceBuildTree());
//   QKCardDragProvider viewProvider(main->document(), main->viewBuildTree());
//
// The TARQ tree gets no provider: nothing is dragged out of it and nothing dropped in.
#pragma once

#include "tessel/qt/TsCnrDrag.h"

class QKControlCard;
class QKDocument;

class QKCardDragItem : public TsDMCnrItem {
public:
    // A drop marks the document as changed; a source item is never dropped.
    QKCardDragItem(const TsDMCnrItem& item, QKDocument* document = nullptr);
    ~QKCardDragItem() override;

    // Copy and move only, never link.
    unsigned long supportedOperations() const override;
    // Takes the card out of the tree the drag started from; the card is not destroyed.
    bool sourceDiscard(TsDMDiscardEvent& event) override;
    bool targetDrop(TsDMDropEvent& event) override;

    // The base's items, each replaced by a QKCardDragItem on the same card.
    static bool replaceSourceItems(TsDMSourceOperation& op);

    QKControlCard* card() const;

private:
    QKDocument* document_;
};

class QKCardDragProvider : public TsDMItemProviderFor<QKCardDragItem> {
public:
    // The document is the one the trees belong to; it outlives the provider.
    explicit QKCardDragProvider(QKDocument& document, TsCnrCtl* tree = nullptr);
    ~QKCardDragProvider() override;

    std::unique_ptr<TsDMCnrItem> provideTargetItem(const TsDMCnrItem& arriving) override;

    bool provideEnterSupport(TsDMEnterEvent& event) override { return checkDragEnter(event); }
    // The base's check, then the program's table; always true (it decided).
    bool checkDragEnter(TsDMEnterEvent& event);
    // Serves the tree and lets the operator drag with the mouse there.
    virtual void attachTo(TsCnrCtl* tree);

private:
    QKDocument& document_;
};
