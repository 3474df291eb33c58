#pragma once
#include <list>
#include <vector>

#include "engine/io/EnumList.h"
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIBehaviour.h"
#include "game/settings/SettingRefs.h"

namespace game::ReuseScroller {

ENGINE_ENUM_AT_NAMESPACE(Direction, int, Numbers, Vertical = 0, Horizontal = 1);

class ControllerBase;

// What a cell is to the list whatever its item type: its rectangle and the
// index of the item it shows.
class CellBase : public engine::UIBehaviour {
public:
    engine::RectTransform* cellRect() const { return rect_.get(); }
    int dataIndex = -1;

    ControllerBase* owner() const { return _owner; }
    virtual void SetOwner(ControllerBase* value) {
        if (value != _owner) _owner = value;
    }

    void Awake() override { rect_ = rectTransform(); }

private:
    engine::Ref<engine::RectTransform> rect_;
    ControllerBase* _owner = nullptr;
};

// The recycling list without its item type: keeps only the cells that cover
// the viewport and a margin around it, and moves a cell that leaves one end
// to the other, bound to the item that comes into view. Positions s along
// the list run from the content's start edge toward its end.
class ControllerBase : public engine::UIBehaviour {
public:
    Direction scrollDirection = Direction::Vertical;
    bool scrollReverse = false;
    TemplateRef cellObject;
    float defaultCellSize = 200.0f;
    float spacing = 20.0f;
    engine::RectOffset contentPadding;
    float activePadding = 0.0f;

    void Awake() override;
    void OnDestroy() override;

    // Recomputes the content's length, then rebuilds from the start (reset)
    // or rebinds the live cells.
    void ReloadData(bool isReset);
    // The scroll view's value-changed handler.
    virtual void OnScrolled(engine::Vector2 pos);
    // Length of the cell of item index along the axis.
    virtual float GetCellSize(int index) const;

    virtual int ItemCount() const = 0;

    // The live cells, first nearest the list's start.
    const std::list<CellBase*>& cells() const { return cells_; }
    // Cells made from the template since the list was created.
    int createdCount() const { return createdCount_; }
    // The list stopped because a cell with its spacing has no length.
    bool refused() const { return refused_; }
    engine::ScrollRect* scrollRect() const { return scrollRect_.get(); }

    float CellsHeadEdge() const;
    float CellsTailEdge() const;
    float ActiveHeadEdge() const;
    float ActiveTailEdge() const;
    // Leading and trailing edges of a cell as positions along the list.
    float LeadingEdge(const engine::RectTransform* cell) const;
    float TrailingEdge(const engine::RectTransform* cell) const;

    template <class V>
    void Fields(V& v) {
        v("scrollDirection", scrollDirection);
        v("scrollReverse", scrollReverse);
        v("cellObject", cellObject);
        v("defaultCellSize", defaultCellSize);
        v("spacing", spacing);
        v("contentPadding", contentPadding);
        v("activePadding", activePadding);
    }

protected:
    // Fills the cell from item index (0 <= index < ItemCount()).
    virtual void BindContent(CellBase* cell, int index) = 0;

private:
    bool vertical() const { return scrollDirection == Direction::Vertical; }
    float StartPadding() const;
    float ViewLength() const;
    float ScrollOffset() const;
    void PlaceLeadingEdge(engine::RectTransform* cell, float s) const;
    void PlaceTrailingEdge(engine::RectTransform* cell, float s) const;
    void SetCrossMargins(engine::RectTransform* cell) const;
    // A cell of this index with its spacing has a length; else the list is refused.
    bool Advances(int index);

    void ReuseCells(engine::Vector2 delta);
    void MoveCellFirstToLast();
    void MoveCellLastToFirst();
    void FillCells();
    void CreateCell(int index);
    void UpdateCell(CellBase* cell, int index);
    void UpdateCells();
    void DestroyCells();

    engine::Ref<engine::RectTransform> rect_;
    engine::Ref<engine::ScrollRect> scrollRect_;
    engine::Vector2 scrollPosition;
    std::list<CellBase*> cells_;
    int createdCount_ = 0;
    bool refused_ = false;
    bool listening_ = false;
};

template <class T>
class BaseController;

// A cell of a list of T: fills its widgets from its item.
template <class T>
class BaseCell : public CellBase {
public:
    virtual void UpdateContent(const T& item) = 0;
};

// A recycling list of T; concrete lists derive from it and set CellData.
template <class T>
class BaseController : public ControllerBase {
public:
    const std::vector<T>& CellData() const { return cellData; }
    // Replaces the items and rebinds the live cells where they are.
    void SetCellData(std::vector<T> items) {
        cellData = std::move(items);
        ReloadData(false);
    }
    int ItemCount() const override { return static_cast<int>(cellData.size()); }

protected:
    void BindContent(CellBase* cell, int index) override {
        if (auto* typed = dynamic_cast<BaseCell<T>*>(cell)) typed->UpdateContent(cellData[static_cast<size_t>(index)]);
    }

    std::vector<T> cellData;
};

} // namespace game::ReuseScroller
