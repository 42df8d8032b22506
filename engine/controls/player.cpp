// Players.

#include "engine/controls/player.h"

#include "engine/core/globals.h"

ZtPlayer::~ZtPlayer()
{
    RemoveFromPlayerList();
}

void ZtPlayer::AddToPlayerList()
{
    if (m_listed) return;
    m_next_player = g_players;
    g_players = this;
    m_listed = true;
}

void ZtPlayer::RemoveFromPlayerList()
{
    if (!m_listed) return;
    for (ZtPlayer** link = &g_players; *link != nullptr; link = &(*link)->m_next_player) {
        if (*link == this) {
            *link = m_next_player;
            break;
        }
    }
    m_next_player = nullptr;
    m_listed = false;
}
