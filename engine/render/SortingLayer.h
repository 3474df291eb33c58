#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The project's sorting layers, drawn in list order (the first at the back).
// "Default" always exists with id 0. Ids are stable; the value of a layer is
// its place in the draw order.
class SortingLayer {
public:
    struct Layer {
        int id = 0;
        std::string name;
    };

    // Replaces the list; "Default" is kept (first when not named).
    static void SetLayers(const std::vector<std::string>& namesInDrawOrder);
    static const std::vector<Layer>& layers();

    // The id of a name; 0 (Default) for an unknown name.
    static int NameToID(std::string_view name);
    // The name of an id; empty for an unknown id.
    static std::string IDToName(int id);
    static bool IsValid(int id);
    // The draw-order value of a layer; an unknown id sorts as Default.
    static int GetLayerValueFromID(int id);
    static int GetLayerValueFromName(std::string_view name) { return GetLayerValueFromID(NameToID(name)); }
};

} // namespace engine
