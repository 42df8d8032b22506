// A test double for players.

#include "tests/support/player_double.h"

namespace {

// Empties the outputs first and sets the count only after the copy, so an empty list or a failed
// allocation leaves null or uncounted items with a count of 0. An empty list is still a success.
template <typename T> bool CopyList(const std::vector<T>& list, T*& r_items, uint32_t& r_count)
{
    r_items = nullptr;
    r_count = 0;
    if (list.empty()) return true;
    if (!ZtMemoryNewArray(uint32_t(list.size()), r_items)) return false;
    for (size_t i = 0; i < list.size(); i++)
        r_items[i] = list[i];
    r_count = uint32_t(list.size());
    return true;
}

} // namespace

// Name strings are created anew on each call; CopyList copies the references without releasing
// them, so they go out with the array.
bool ZtTestPlayer::GetTracks(ZtPlayerTrack*& r_tracks, uint32_t& r_count)
{
    std::vector<ZtPlayerTrack> list;
    for (const Track& track : tracks) {
        ZtStringRef name = nullptr;
        ZtStringCreateWithCString(track.name.c_str(), name);
        list.push_back(ZtPlayerTrack{track.id, name, track.offset, track.duration});
    }
    return CopyList(list, r_tracks, r_count);
}

bool ZtTestPlayer::GetNodes(ZtPlayerNode*& r_nodes, uint32_t& r_count)
{
    return CopyList(nodes, r_nodes, r_count);
}

bool ZtTestPlayer::GetHotspots(ZtPlayerHotSpot*& r_hotspots, uint32_t& r_count)
{
    return CopyList(hotspots, r_hotspots, r_count);
}
