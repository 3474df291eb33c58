/*
 * Shows a long item list in a scroll view using only enough cells to cover the visible range.
 * ReloadData sizes the content and either rebuilds from item 0 or rebinds the live cells; it does
 * nothing until Awake has found the scroll view. Scrolling then reaches OnScrolled, which recycles
 * cells from one end of cells_ to the other and creates more where a gap remains. Edges are
 * compared on one coordinate growing from the list's start, which the edge helpers translate for
 * each direction. cells_ stays in list order with consecutive dataIndex values, and cells outside
 * the item range remain in it, inactive.
 */
#include "game/ui/widgets/ReuseScroller.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"

namespace game::ReuseScroller {

namespace {

using engine::RectTransform;
using engine::Vector2;

// Edges relative to the anchor: the anchored position plus the bound measured from the pivot. A
// cell 200 wide with a centred pivot at x = 100 has xMin -100, so it spans 0 to 200.
float Left(const RectTransform* r) { return r->anchoredPosition().x + r->rect().xMin(); }
float Right(const RectTransform* r) { return r->anchoredPosition().x + r->rect().xMax(); }
float Bottom(const RectTransform* r) { return r->anchoredPosition().y + r->rect().yMin(); }
float Top(const RectTransform* r) { return r->anchoredPosition().y + r->rect().yMax(); }

// The setters invert the readers above but also zero the cross-axis position, so SetCrossMargins
// has to follow each placement.
void SetLeft(RectTransform* r, float v) { r->SetAnchoredPosition({v - r->rect().xMin(), 0.0f}); }
void SetRight(RectTransform* r, float v) { r->SetAnchoredPosition({v - r->rect().xMax(), 0.0f}); }
void SetBottom(RectTransform* r, float v) { r->SetAnchoredPosition({0.0f, v - r->rect().yMin()}); }
void SetTop(RectTransform* r, float v) { r->SetAnchoredPosition({0.0f, v - r->rect().yMax()}); }

} // namespace

void ControllerBase::Awake() {
    rect_ = rectTransform();
    scrollRect_ = GetComponent<engine::ScrollRect>();
    engine::ScrollRect* view = scrollRect_.get();
    RectTransform* content = view ? view->content() : nullptr;
    if (!content) {
        engine::Log::Error(gameObject()->name + ": a recycling list needs a scroll view with a content");
        return;
    }
    // The content is pinned to the edge where the list starts and stretched across the other axis:
    // top or, reversed, bottom; left or, reversed, right. ReloadData also uses the resulting
    // anchorMin as the scroll position of the start.
    Vector2 min, max;
    if (vertical()) {
        min = scrollReverse ? Vector2(0, 0) : Vector2(0, 1);
        max = scrollReverse ? Vector2(1, 0) : Vector2(1, 1);
    } else {
        min = scrollReverse ? Vector2(1, 0) : Vector2(0, 0);
        max = scrollReverse ? Vector2(1, 1) : Vector2(0, 1);
    }
    content->SetAnchors(min, max);
    content->SetAnchoredPosition(Vector2::zero);
    content->SetSizeDelta(Vector2::zero);
    view->onValueChanged.AddListener(this, &ControllerBase::OnScrolled);
    // Stays false when Awake returned early, so OnDestroy removes only a listener that was added.
    listening_ = true;
}

void ControllerBase::OnDestroy() {
    if (engine::ScrollRect* view = scrollRect_.get(); view && listening_)
        view->onValueChanged.RemoveListener(this, &ControllerBase::OnScrolled);
}

// An override must accept indices outside the items: FillCells asks for the one after the last
// cell, and for 0 even when there are no items.
float ControllerBase::GetCellSize(int) const { return defaultCellSize; }

float ControllerBase::StartPadding() const {
    if (vertical()) return static_cast<float>(scrollReverse ? contentPadding.bottom : contentPadding.top);
    return static_cast<float>(scrollReverse ? contentPadding.right : contentPadding.left);
}

float ControllerBase::ViewLength() const {
    const RectTransform* own = rect_.get();
    if (!own) return 0.0f;
    return vertical() ? own->rect().height : own->rect().width;
}

float ControllerBase::ScrollOffset() const {
    const engine::ScrollRect* view = scrollRect_.get();
    const RectTransform* content = view ? view->content() : nullptr;
    if (!content) return 0.0f;
    // The content's start edge against the viewport's, whatever the content's pivot.
    const Vector2 p = content->anchoredPosition();
    const Vector2 pivot = content->pivot();
    const engine::Rect r = content->rect();
    // Plain vertical example: content 1000 high, pivot.y 0.5 and p.y -200 give -200 + 500 = 300,
    // so the view stands 300 past the start.
    if (vertical()) return scrollReverse ? pivot.y * r.height - p.y : p.y + (1.0f - pivot.y) * r.height;
    return scrollReverse ? p.x + (1.0f - pivot.x) * r.width : pivot.x * r.width - p.x;
}

// In a plain vertical list y falls as the list advances, hence the negation: a top edge at y =
// -220 is position 220.
float ControllerBase::LeadingEdge(const RectTransform* cell) const {
    if (vertical()) return scrollReverse ? Bottom(cell) : -Top(cell);
    return scrollReverse ? -Right(cell) : Left(cell);
}

float ControllerBase::TrailingEdge(const RectTransform* cell) const {
    if (vertical()) return scrollReverse ? Top(cell) : -Bottom(cell);
    return scrollReverse ? -Left(cell) : Right(cell);
}

// Inverse of LeadingEdge. It works from the cell's current rectangle, so the cell needs its final
// size before it is placed.
void ControllerBase::PlaceLeadingEdge(RectTransform* cell, float s) const {
    if (vertical()) {
        if (scrollReverse) SetBottom(cell, s);
        else SetTop(cell, -s);
    } else {
        if (scrollReverse) SetRight(cell, -s);
        else SetLeft(cell, s);
    }
}

void ControllerBase::PlaceTrailingEdge(RectTransform* cell, float s) const {
    if (vertical()) {
        if (scrollReverse) SetTop(cell, s);
        else SetBottom(cell, -s);
    } else {
        if (scrollReverse) SetLeft(cell, -s);
        else SetRight(cell, s);
    }
}

// Only the cross-axis offsets change; those along the list are written back as read, which keeps
// the cell's length and place. The far margin is negative because offsetMax is measured from the
// upper right anchor.
void ControllerBase::SetCrossMargins(RectTransform* cell) const {
    Vector2 lo = cell->offsetMin();
    Vector2 hi = cell->offsetMax();
    if (vertical()) {
        lo.x = static_cast<float>(contentPadding.left);
        hi.x = -static_cast<float>(contentPadding.right);
    } else {
        lo.y = static_cast<float>(contentPadding.bottom);
        hi.y = -static_cast<float>(contentPadding.top);
    }
    cell->SetOffsetMin(lo);
    cell->SetOffsetMax(hi);
}

float ControllerBase::CellsHeadEdge() const {
    if (cells_.empty()) return StartPadding();
    return LeadingEdge(cells_.front()->cellRect());
}

float ControllerBase::CellsTailEdge() const {
    if (cells_.empty()) return StartPadding();
    return TrailingEdge(cells_.back()->cellRect());
}

// The range that cells must cover. At offset 300 with a view of 600 and activePadding 50 it runs
// from 250 to 950.
float ControllerBase::ActiveHeadEdge() const { return ScrollOffset() - activePadding; }
float ControllerBase::ActiveTailEdge() const { return ScrollOffset() + ViewLength() + activePadding; }

// Cells of no length would never cover the viewport: the list would create
// or move cells for ever. It is refused instead, until the next reload.
bool ControllerBase::Advances(int index) {
    if (refused_) return false;
    // Negative spacing is accepted while each step still moves forward: 200 with -20 passes, 200
    // with -200 is refused.
    if (GetCellSize(index) + spacing > 0.0f) return true;
    refused_ = true;
    engine::Log::Error(gameObject()->name + ": a recycling list's cell size plus spacing is 0 or less; the list is refused");
    return false;
}

void ControllerBase::ReloadData(bool isReset) {
    refused_ = false;
    engine::ScrollRect* view = scrollRect_.get();
    RectTransform* content = view ? view->content() : nullptr;
    if (!content) return;
    const int count = ItemCount();
    float total = 0.0f;
    // Spacing lies only between cells: three of 200 with spacing 20 make 640, before the padding
    // is added.
    for (int i = 0; i < count; ++i) total += GetCellSize(i) + (i > 0 ? spacing : 0.0f);
    const RectTransform* own = rect_.get();
    Vector2 size = content->sizeDelta();
    if (vertical()) {
        const float pads = static_cast<float>(contentPadding.top + contentPadding.bottom);
        size.y = std::max(total + pads, own ? own->rect().height : 0.0f);
    } else {
        const float pads = static_cast<float>(contentPadding.left + contentPadding.right);
        size.x = std::max(total + pads, own ? own->rect().width : 0.0f);
    }
    content->SetSizeDelta(size);
    if (isReset) {
        DestroyCells();
        // anchorMin doubles as the normalized start: (0, 1) is the top of a plain vertical list,
        // (1, 0) the right end of a reversed horizontal one.
        view->SetNormalizedPosition(content->anchorMin());
        scrollPosition = view->normalizedPosition();
        // With the cells gone, this call makes OnScrolled skip recycling and fill again from item
        // 0.
        view->onValueChanged.Invoke(view->normalizedPosition());
        return;
    }
    UpdateCells();
    FillCells();
}

// Recycling comes first so that existing cells cover the uncovered end before FillCells
// instantiates more. The delta needs the previous position, so scrollPosition is stored last.
void ControllerBase::OnScrolled(Vector2 pos) {
    ReuseCells(pos - scrollPosition);
    FillCells();
    scrollPosition = pos;
}

void ControllerBase::ReuseCells(Vector2 delta) {
    if (cells_.empty()) return;
    float d = vertical() ? delta.y : delta.x;
    if (scrollReverse) d = -d;
    // The normalized position falls toward the end of a plain vertical list but rises toward the
    // end of a horizontal one; the sign flip above handles reversed lists.
    const bool towardEnd = vertical() ? d < 0.0f : d > 0.0f;
    const bool towardStart = vertical() ? d > 0.0f : d < 0.0f;
    if (towardEnd) {
        // With cells of 200, spacing 20 and no active padding, the first cell at 0 moves once the
        // offset reaches 200. Cells move one at a time, so a long jump binds the items passed on
        // the way too.
        while (Advances(cells_.front()->dataIndex) &&
               ActiveHeadEdge() >= CellsHeadEdge() + GetCellSize(cells_.front()->dataIndex))
            MoveCellFirstToLast();
    } else if (towardStart) {
        while (Advances(cells_.back()->dataIndex) &&
               ActiveTailEdge() <= CellsTailEdge() - GetCellSize(cells_.back()->dataIndex))
            MoveCellLastToFirst();
    }
}

void ControllerBase::MoveCellFirstToLast() {
    if (cells_.empty()) return;
    CellBase* cell = cells_.front();
    // Read before UpdateCell: with a single cell, front and back are the same object, and resizing
    // it would shift this edge.
    const float tail = CellsTailEdge();
    UpdateCell(cell, cells_.back()->dataIndex + 1);
    PlaceLeadingEdge(cell->cellRect(), tail + spacing);
    SetCrossMargins(cell->cellRect());
    cells_.splice(cells_.end(), cells_, cells_.begin());
}

void ControllerBase::MoveCellLastToFirst() {
    if (cells_.empty()) return;
    CellBase* cell = cells_.back();
    const float head = CellsHeadEdge();
    UpdateCell(cell, cells_.front()->dataIndex - 1);
    // The trailing edge is the one placed, since the cell's new length may differ from its
    // neighbours' and it must end one spacing before the old head.
    PlaceTrailingEdge(cell->cellRect(), head - spacing);
    SetCrossMargins(cell->cellRect());
    cells_.splice(cells_.begin(), cells_, std::prev(cells_.end()));
}

// Grows the chain until it covers the active range. With a view of 600, cells of 200 and spacing
// 20, tails reach 200, 420 and 640, then it stops. Item count is no limit here: an empty list
// still gets cells, which UpdateCell hides.
void ControllerBase::FillCells() {
    if (refused_) return;
    if (cells_.empty()) {
        if (!Advances(0)) return;
        CreateCell(0);
        if (cells_.empty()) return;
    }
    // Strictly inside: a cell that would start exactly at the active tail is
    // outside, as recycling counts it, or each such coincidence would grow
    // the chain by one cell for good.
    while (Advances(cells_.back()->dataIndex + 1) && ActiveTailEdge() > CellsTailEdge() + spacing) {
        const size_t before = cells_.size();
        CreateCell(cells_.back()->dataIndex + 1);
        if (cells_.size() == before) return;  // the template made no cell
    }
}

void ControllerBase::CreateCell(int index) {
    engine::ScrollRect* view = scrollRect_.get();
    RectTransform* content = view ? view->content() : nullptr;
    if (!content || !cellObject) {
        if (!refused_) engine::Log::Error(gameObject()->name + ": a recycling list needs a cell template");
        refused_ = true;
        return;
    }
    engine::GameObject* made = engine::Instantiate(*cellObject.get(), content, false);
    auto* cell = made ? made->GetComponent<CellBase>() : nullptr;
    if (!cell || !cell->cellRect()) {
        engine::Log::Error(cellObject.path() + ": the cell template has no cell component");
        if (made) engine::DestroyImmediate(made);
        refused_ = true;
        return;
    }
    ++createdCount_;
    cell->SetOwner(this);
    RectTransform* r = cell->cellRect();
    // Sharing the content's anchors makes cell positions count from the list's start edge, as the
    // edge helpers expect.
    r->SetAnchors(content->anchorMin(), content->anchorMax());
    // Sizes the cell, so it must precede the placement, and the cell joins cells_ only afterwards
    // because CellsTailEdge has to describe the previous last cell.
    UpdateCell(cell, index);
    PlaceLeadingEdge(r, cells_.empty() ? StartPadding() : CellsTailEdge() + spacing);
    SetCrossMargins(r);
    cells_.push_back(cell);
}

void ControllerBase::UpdateCell(CellBase* cell, int index) {
    // Stored even for an index without an item, because neighbours derive their own index from it.
    cell->dataIndex = index;
    if (index >= 0 && index < ItemCount()) {
        RectTransform* r = cell->cellRect();
        Vector2 size = r->sizeDelta();
        (vertical() ? size.y : size.x) = GetCellSize(index);
        r->SetSizeDelta(size);
        BindContent(cell, index);
        cell->gameObject()->SetActive(true);
    } else {
        cell->gameObject()->SetActive(false);
    }
}

// The first cell keeps its index and is not placed again; each later one is renumbered and chained
// to the one before, so changed sizes move everything after them.
void ControllerBase::UpdateCells() {
    if (cells_.empty()) return;
    auto it = cells_.begin();
    UpdateCell(*it, (*it)->dataIndex);
    for (auto prev = it++; it != cells_.end(); prev = it++) {
        UpdateCell(*it, (*prev)->dataIndex + 1);
        PlaceLeadingEdge((*it)->cellRect(), TrailingEdge((*prev)->cellRect()) + spacing);
        SetCrossMargins((*it)->cellRect());
    }
}

void ControllerBase::DestroyCells() {
    for (CellBase* cell : cells_) engine::Destroy(cell->gameObject());
    cells_.clear();
}

} // namespace game::ReuseScroller
