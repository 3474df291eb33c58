#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in cells of one size, filling rows (or columns) from a start
// corner; the number of columns or rows is fixed by the constraint or, when
// flexible, as many as fit. Its preferred height is the rows its children
// need at its current width.
class GridLayoutGroup : public LayoutGroup {
public:
    ENGINE_ENUM(Corner, int, Numbers, UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3);
    ENGINE_ENUM(Axis, int, Numbers, Horizontal = 0, Vertical = 1);
    ENGINE_ENUM(Constraint, int, Numbers, Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2);

    Corner startCorner() const { return startCorner_; }
    void SetStartCorner(Corner value) { SetProperty(startCorner_, value); }
    Axis startAxis() const { return startAxis_; }
    void SetStartAxis(Axis value) { SetProperty(startAxis_, value); }
    Vector2 cellSize() const { return cellSize_; }
    void SetCellSize(const Vector2& value) { SetProperty(cellSize_, value); }
    Vector2 spacing() const { return spacing_; }
    void SetSpacing(const Vector2& value) { SetProperty(spacing_, value); }
    Constraint constraint() const { return constraint_; }
    void SetConstraint(Constraint value) { SetProperty(constraint_, value); }
    int constraintCount() const { return constraintCount_; }
    void SetConstraintCount(int value) { SetProperty(constraintCount_, value < 1 ? 1 : value); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

    template <class V>
    void Fields(V& v) {
        LayoutGroup::Fields(v);
        v("startCorner", startCorner_);
        v("startAxis", startAxis_);
        v("cellSize", cellSize_);
        v("spacing", spacing_);
        v("constraint", constraint_);
        v("constraintCount", constraintCount_);
    }

private:
    void SetCellsAlongAxis(int axis);

    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Vector2 cellSize_{100.0f, 100.0f};
    Vector2 spacing_;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

} // namespace engine
