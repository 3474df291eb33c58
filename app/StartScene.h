#pragma once
#include "engine/core/Scene.h"

// The main command's start scene until the run exists: the run controller's
// least form, one room, and two actors of the sample species, one on each
// side, standing in it.
void BuildStartScene(engine::Scene& scene);

struct StartSceneReport {
    int actors = 0;
    int helpHP = 0, helpMaxHP = 0, harmHP = 0, harmMaxHP = 0;
    bool opposite = false;
};
StartSceneReport DescribeStartScene();
