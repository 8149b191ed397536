#!/usr/bin/env python3
"""Writes the seed corpus of the peers fuzz target: matches of a server and its clients (joins,
chat, computer players, quits, a silent player, a connection that is no game) and a client that a
hostile server feeds, in the format the table at the top of net_peers_fuzz.cpp gives. Run it from
anywhere; it rewrites corpus/net_peers_fuzz/ beside itself."""

import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "net_peers_fuzz")

CONNECT, LOBBY, F1, SAY, QUIT, SILENT, FRAMES, RAW, CLOSE, START = range(10)
H_DATA, H_LOBBY, H_FRAME, H_CLOSE, H_F1, H_SAY, H_QUIT = range(7)
HOST = 3


def op(action, peer=0):
    return bytes([(action & 15) | ((peer & 3) << 4)])


def setup(kind, clients, game_type=1, teamplay=0, async_server=0, bots=0, skill=1, timeout=2):
    b0 = kind | ((clients - 1) << 2) | (async_server << 4) | (teamplay << 5) | (game_type << 6)
    b1 = bots | (skill << 2) | ((timeout - 1) << 4)
    return bytes([b0, b1])


def player(team, weapons, name):
    n = name.encode()
    return bytes([team & 255]) + bytes(w & 255 for w in weapons) + bytes([len(n)]) + n


def lobby(n):
    return op(LOBBY) * n


def frames(count, inputs):
    """One FRAMES operation of `count` frames; `inputs` gives each exchange's bytes in turn."""
    return op(FRAMES) + bytes([count - 1]) + bytes(inputs)


def say(peer, text):
    t = text.encode()
    return op(SAY, peer) + bytes([len(t)]) + t


def text_field(s, width):
    b = s.encode()[: width - 1]
    return b + bytes(width - len(b))


def hostile_data(payload):
    out = b""
    for i in range(0, len(payload), 63):
        chunk = payload[i : i + 63]
        out += op(H_DATA) + bytes([len(chunk)]) + chunk
    return out


WEAPONS = [0, 1, 2, 3, 4]


def host_and_two():
    s = setup(0, 2) + player(0, WEAPONS, "Host") + player(1, [5, 6, 7, 8, 9], "Ann") + player(2, WEAPONS, "Bob")
    s += op(CONNECT, 0) + lobby(12) + op(CONNECT, 1) + lobby(16) + say(0, "hello") + lobby(4) + op(START)
    # Three players: one byte each per exchange (every other frame).
    s += frames(16, [0x10, 0x08, 0x02] * 4 + [0x03, 0x11, 0x22] * 4)
    s += say(HOST, "go") + frames(16, [0x12, 0x0A, 0x41] * 8)
    s += op(QUIT, 1) + frames(16, [0x02, 0x10, 0x00] * 8)
    return s


def dedicated_three_and_bots():
    s = setup(1, 3, game_type=0, teamplay=1, bots=2, skill=2) + player(0, WEAPONS, "")
    for c, name in enumerate(["Cy", "Di", "Ed"]):
        s += player(c, WEAPONS, name)
    # The first client's StartRequest reaches the server in the next lobby frame.
    s += op(CONNECT, 0) + op(CONNECT, 1) + op(CONNECT, 2) + lobby(24) + op(START) + lobby(1)
    s += frames(16, [0x10, 0x08, 0x02] * 8) + frames(16, [0x02, 0x12, 0x09] * 8)
    s += op(CLOSE, 2) + frames(16, [0x04, 0x20, 0x00] * 8)
    return s


def a_silent_player_and_a_stranger():
    s = setup(0, 2, timeout=1) + player(0, WEAPONS, "Host") + player(1, WEAPONS, "Ann") + player(2, WEAPONS, "Zed")
    s += op(CONNECT, 0) + op(CONNECT, 1) + op(RAW, 2) + bytes([5]) + b"\x05\x09\xff\x00\x07" + lobby(20) + op(START)
    s += frames(8, [0x10, 0x08, 0x02] * 4) + op(SILENT, 1) + frames(16, [0x12, 0x08] * 8)
    return s


def async_host_and_a_late_joiner():
    s = setup(2, 2, async_server=1, bots=1) + player(3, WEAPONS, "Host") + player(1, WEAPONS, "A") + player(1, WEAPONS, "B")
    s += op(CONNECT, 0) + lobby(12) + op(CONNECT, 1) + lobby(2) + op(START)  # B has not finished joining
    s += frames(16, [0x10, 0x08] * 8)
    return s


def hostile_server():
    s = bytes([3]) + player(0, WEAPONS, "Me")
    welcome = bytes([1, 0, 0]) + text_field("Boss", 21)  # PlayerInfo slot 0
    welcome += bytes([4, 0, 1, 2, 3, 4, 5])  # PlayerWeapons slot 0
    welcome += bytes([0]) + text_field("Fuzz", 21)  # LevelName
    welcome += bytes([8, 1, 0])  # GameSettings
    welcome += bytes([1, 1, 0]) + text_field("Me", 21) + bytes([6, 2, 7, 1])  # PlayerInfo, PlayerCount, YourSlot
    welcome += bytes([4, 1, 0, 1, 2, 3, 4, 5, 5])  # PlayerWeapons slot 1, GameStart
    s += hostile_data(welcome) + op(H_LOBBY) * 12
    for i in range(20):
        s += hostile_data(bytes([2, i & 0x7F, 0x10])) + op(H_FRAME) + bytes([0x02]) + op(H_FRAME) + bytes([0])
    return s


def main():
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    os.makedirs(OUT)
    seeds = {
        "host-and-two-clients": host_and_two(),
        "dedicated-three-clients-two-bots": dedicated_three_and_bots(),
        "silent-player-and-a-stranger": a_silent_player_and_a_stranger(),
        "async-host-late-joiner": async_host_and_a_late_joiner(),
        "hostile-server": hostile_server(),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
