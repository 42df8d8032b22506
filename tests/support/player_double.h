// A test double for players: a media layer with a movie of a given duration and given tracks,
// nodes and hot spots, that records the selection it was told to apply.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/controls/player.h"

class ZtTestPlayer : public ZtPlayer
{
public:
    uint32_t GetDuration() override { return duration; }
    void ApplySelection() override { selections++; }
    bool GetTracks(ZtPlayerTrack*& r_tracks, uint32_t& r_count) override;
    bool GetNodes(ZtPlayerNode*& r_nodes, uint32_t& r_count) override;
    bool GetHotspots(ZtPlayerHotSpot*& r_hotspots, uint32_t& r_count) override;

    struct Track
    {
        int32_t id;
        std::string name;
        int32_t offset;
        int32_t duration;
    };
    uint32_t duration = 0;
    std::vector<Track> tracks;
    std::vector<ZtPlayerNode> nodes;
    std::vector<ZtPlayerHotSpot> hotspots;
    uint32_t selections = 0;
};
