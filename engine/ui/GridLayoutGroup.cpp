/*
 * Arranges children in cells of one size. The input passes report the width, then the height, that
 * the grid asks for; SetCellsAlongAxis then sizes the cells on axis 0 and places them on axis 1. A
 * flexible grid counts its columns from the current width, so the width must be settled before the
 * vertical passes run.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {
int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
} // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(rectChildren_.size());
    int minColumns = 0;
    int preferredColumns = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        // The 0.001 keeps rounding error from adding a column: 6 children in 3 rows give 1.999, so
        // 2 columns, while 7 give 2.332, so 3.
        minColumns = preferredColumns = CeilToInt(static_cast<float>(count) / static_cast<float>(constraintCount_) - 0.001f);
    } else {
        minColumns = 1;
        // Prefers a roughly square grid: 10 children have a root of 3.16, so 4 columns.
        preferredColumns = CeilToInt(std::sqrt(static_cast<float>(count)));
    }
    const float h = static_cast<float>(padding_.horizontal());
    // The last column has no gap after it, so one spacing comes off: 3 columns of 100 with spacing
    // 10 and padding 20 need 20 + 330 - 10 = 340.
    SetLayoutInputForAxis(h + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
                          h + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(rectChildren_.size());
    int minRows = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minRows = CeilToInt(static_cast<float>(count) / static_cast<float>(constraintCount_) - 0.001f);
    } else if (constraint_ == Constraint::FixedRowCount) {
        minRows = constraintCount_;
    } else {
        const float width = rectTransform()->rect().width;
        // One spacing is added because the last column needs none: width 340, padding 20, cells of
        // 100 and spacing 10 give 330.001 / 110, so 3 columns. At least 1 keeps the division below
        // from meeting zero.
        const int cellCountX = Mathf::Max(
            1, FloorToInt((width - static_cast<float>(padding_.horizontal()) + spacing_.x + 0.001f) / (cellSize_.x + spacing_.x)));
        minRows = CeilToInt(static_cast<float>(count) / static_cast<float>(cellCountX));
    }
    const float minSpace =
        static_cast<float>(padding_.vertical()) + (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const int count = static_cast<int>(rectChildren_.size());
    // The horizontal pass only sizes the cells; the vertical one places them.
    if (axis == 0) {
        // Anchors at the parent's top left corner and keeps the old position until the vertical
        // pass.
        for (RectTransform* child : rectChildren_)
            child->SetAnchorsPositionAndSize(Vector2::up, Vector2::up, child->anchoredPosition(), cellSize_);
        return;
    }
    const Rect r = rectTransform()->rect();
    int cellCountX = 1;
    int cellCountY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cellCountX = constraintCount_;
        // Whole-number division rounded up: 7 children in 3 columns give 2 full rows and 1 more.
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellCountY = constraintCount_;
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // A step of zero or less can't be divided by, so the count is unlimited here and clamped
        // to the children below.
        cellCountX = cellSize_.x + spacing_.x <= 0.0f
                         ? INT_MAX
                         : Mathf::Max(1, FloorToInt((r.width - static_cast<float>(padding_.horizontal()) + spacing_.x + 0.001f) /
                                                    (cellSize_.x + spacing_.x)));
        cellCountY = cellSize_.y + spacing_.y <= 0.0f
                         ? INT_MAX
                         : Mathf::Max(1, FloorToInt((r.height - static_cast<float>(padding_.vertical()) + spacing_.y + 0.001f) /
                                                    (cellSize_.y + spacing_.y)));
    }
    // The corner's number holds two choices: the remainder is 1 for right, the quotient 1 for
    // lower. LowerLeft, 2, gives 0 and 1.
    const int cornerX = static_cast<int>(startCorner_) % 2;
    const int cornerY = static_cast<int>(startCorner_) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (startAxis_ == Axis::Horizontal) {
        // cellsPerMainAxis is where a line wraps; actualX and actualY are the cells really used.
        // With 2 children in 3 fixed columns the wrap stays at 3 but actualX is 2, so the block is
        // aligned by its used size.
        cellsPerMainAxis = cellCountX;
        actualX = Mathf::Clamp(cellCountX, 1, Mathf::Max(1, count));
        actualY = Mathf::Clamp(cellCountY, 1, Mathf::Max(1, CeilToInt(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis))));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = Mathf::Clamp(cellCountY, 1, Mathf::Max(1, count));
        actualX = Mathf::Clamp(cellCountX, 1, Mathf::Max(1, CeilToInt(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis))));
    }
    const Vector2 required{static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x,
                           static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y};
    const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int x, y;
        // With 3 cells to a row, child 4 lands at x = 1, y = 1; filling columns swaps the two
        // roles.
        if (startAxis_ == Axis::Horizontal) {
            x = i % cellsPerMainAxis;
            y = i / cellsPerMainAxis;
        } else {
            x = i / cellsPerMainAxis;
            y = i % cellsPerMainAxis;
        }
        // Mirrors within the used cells: of 3 columns, x = 0 becomes 2.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        RectTransform* child = rectChildren_[static_cast<size_t>(i)];
        const float px = start.x + (cellSize_.x + spacing_.x) * static_cast<float>(x);
        const float py = start.y + (cellSize_.y + spacing_.y) * static_cast<float>(y);
        const Vector2 pivot = child->pivot();
        // py is measured downwards while anchored y points up, hence the minus. The pivot shifts
        // the point inside the cell: px 110, py 0, a cell of 100 and a centred pivot give (160,
        // -50).
        const Vector2 anchored{px + cellSize_.x * pivot.x, -py - cellSize_.y * (1.0f - pivot.y)};
        child->SetAnchorsPositionAndSize(Vector2::up, Vector2::up, anchored, cellSize_);
    }
}

ENGINE_REGISTER_COMPONENT(GridLayoutGroup)

} // namespace engine
