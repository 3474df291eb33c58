#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Sizes its own rectangle to its layout's min or preferred size per axis
// (a text to its text, a group to its children), keeping its anchors.
class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
public:
    ENGINE_ENUM(FitMode, int, Numbers, Unconstrained = 0, MinSize = 1, PreferredSize = 2);

    FitMode horizontalFit() const { return horizontalFit_; }
    void SetHorizontalFit(FitMode value);
    FitMode verticalFit() const { return verticalFit_; }
    void SetVerticalFit(FitMode value);

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override { SetDirty(); }

    template <class V>
    void Fields(V& v) {
        v("horizontalFit", horizontalFit_);
        v("verticalFit", verticalFit_);
    }

private:
    void Fit(int axis);
    void SetDirty();

    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
};

} // namespace engine
