// Players: controls that show a movie through a native player. The engine keeps a list of players
// (g_players) so that a tool change reaches them all. This holds that list; the controls complete
// the rest.
#pragma once

#include "engine/objects/object.h"

class ZtPlayer : public ZtObject
{
public:
    ZtPlayer() = default;
    // Leaves the list of players.
    ~ZtPlayer() override;

    // Joins the front of the list of players (nothing when listed already), and leaves it.
    void AddToPlayerList();
    void RemoveFromPlayerList();
    ZtPlayer* GetNextPlayer() const { return m_next_player; }

private:
    ZtPlayer* m_next_player = nullptr;
    bool m_listed = false;
};
