#pragma once

namespace engine {

// What the layout asks of an element: its minimum, preferred and flexible
// sizes per axis, computed horizontally first, then vertically (a text's
// height depends on the width it was given). A negative value means "no say";
// among an object's elements the highest priority with a say wins.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    virtual int layoutPriority() const = 0;
};

// Sets rectangles: horizontally for the whole tree, then vertically.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller of its children's rectangles.
class ILayoutGroup : public ILayoutController {};

// A controller of its own rectangle; runs before the groups on the same object.
class ILayoutSelfController : public ILayoutController {};

// An element the groups leave out.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

} // namespace engine
