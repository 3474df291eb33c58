#pragma once

namespace engine {

class RectTransform;

// Runs the layout: every element's sizes (children before parents), then
// every controller (parents before children), horizontally, then vertically.
// Changes mark the outermost layout group above them; marked layouts are
// rebuilt once per frame by the interface system, or at once on request.
class LayoutRebuilder {
public:
    static void MarkLayoutForRebuild(RectTransform* rect);
    static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
    // Rebuilds every marked layout of the loaded scenes now.
    static void RebuildPending();
    static bool isRebuilding() { return rebuilding_; }

private:
    // Marks made while a layout is being applied are its own moves, not new work.
    static inline bool rebuilding_ = false;
};

} // namespace engine
