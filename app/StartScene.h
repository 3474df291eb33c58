#pragma once
#include <string>

#include "engine/core/Scene.h"

// The main command's start scene until the run exists: the run controller's
// least form, the in-run interface's top layer, one fight room, the player
// with a team of the first two sample species, played by scripted input, and a hostile drawn from the
// sample fight lottery; the room is entered at once and its fight runs.
// Until the behaviour tasks that aim and shoot exist, the scene keeps both
// sides shooting at each other while the fight runs.
void BuildStartScene(engine::Scene& scene);

struct StartSceneReport {
    int actors = 0;
    int helpHP = 0, helpMaxHP = 0, harmHP = 0, harmMaxHP = 0;
    bool opposite = false;
    std::string harmType = "none";
    std::string fight = "none";
    int skillsUsed = 0, skillsApplied = 0;
    int shots = 0;  // shots that left, both sides
    int hits = 0;   // monster hits of those shots
    bool player = false;  // the player's actor drives the team
    int fighting = -1, coins = 0, playerHP = 0, damageTaken = 0, exchanges = 0;
    int abilities = 0;             // held in every actor's slots at the end
    std::string playerAbilities;   // the player's visible ones, by name
    long long triggersFired = 0;   // ability trigger actions run
};
StartSceneReport DescribeStartScene();
