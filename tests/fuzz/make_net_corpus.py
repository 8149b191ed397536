#!/usr/bin/env python3
"""Writes the seed corpus of the network fuzz targets: recorded valid conversations (joins,
starts, exchanges, chat, departures) in the operation format the targets read (see the table at
the top of net_server_fuzz.cpp and net_client_fuzz.cpp). Run it from anywhere; it rewrites
corpus/net_server_fuzz/ and corpus/net_client_fuzz/ beside itself."""

import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))


def text(s, width):
    b = s.encode()[: width - 1]
    return b + bytes(width - len(b))


def op(action, slot=0):
    return bytes([(action & 0x0F) | ((slot & 7) << 4)])


def data(action_data, payload, slot=0):
    """DATA operations carrying `payload` in chunks of at most 63 bytes."""
    out = b""
    for i in range(0, len(payload), 63):
        chunk = payload[i : i + 63]
        out += op(action_data, slot) + bytes([len(chunk)]) + chunk
    return out


# Server target actions and client messages.
S_DATA, S_PROCESS, S_EXCHANGE, S_CLOSE, S_CONNECT, S_F1, S_SAY, S_HALF, S_NEW, S_WAIT, S_STOP_READING = range(11)


def join_name(team, name):
    return bytes([1, team]) + text(name, 21)


def join_weapons(*w):
    return bytes([0]) + bytes(w)


def server_join(slot, name, team=0):
    return (op(S_CONNECT) + data(S_DATA, join_name(team, name), slot) + op(S_PROCESS)
            + data(S_DATA, join_weapons(1, 2, 3, 4, 5), slot) + op(S_PROCESS))


def server_inputs(slots, byte):
    return b"".join(data(S_DATA, bytes([2, byte]), s) for s in slots)


def server_corpus():
    c = {}
    c["host-join"] = b"\x00" + server_join(1, "Ann", 1)
    c["host-join-split"] = (b"\x00" + op(S_CONNECT) + data(S_DATA, join_name(0, "Ann")[:9], 1)
                            + op(S_PROCESS) + data(S_DATA, join_name(0, "Ann")[9:], 1) + op(S_PROCESS))
    play = b"\x00" + server_join(1, "Ann") + server_join(2, "Bob") + op(S_F1)
    for byte in (0, 2, 0x28, 0x11):
        play += server_inputs([1, 2], byte) + op(S_EXCHANGE)
    c["host-play"] = play
    c["host-chat-and-quit"] = (play + data(S_DATA, bytes([4]) + text("hello", 50), 1) + op(S_PROCESS)
                               + op(S_SAY) + bytes([2]) + b"gg" + data(S_DATA, bytes([3]), 2)
                               + op(S_PROCESS) + op(S_CLOSE, 2) + server_inputs([1], 0) + op(S_EXCHANGE))
    ded = (b"\x01" + server_join(0, "Ann") + server_join(1, "Bob") + data(S_DATA, bytes([5]), 0)
           + op(S_PROCESS))
    for byte in (0, 1, 0x40):
        ded += server_inputs([0, 1], byte) + op(S_EXCHANGE)
    c["dedicated-play"] = ded
    c["dedicated-all-gone-new-match"] = (ded + op(S_CLOSE, 0) + op(S_HALF, 1) + op(S_PROCESS)
                                         + op(S_PROCESS) + op(S_NEW) + server_join(0, "Cid"))
    c["async-silent-client"] = (b"\x03" + server_join(0, "Ann") + server_join(1, "Bob")
                                + data(S_DATA, bytes([5]), 0) + op(S_PROCESS)
                                + server_inputs([0], 4) + op(S_EXCHANGE) + op(S_EXCHANGE))
    c["lobby-reuse"] = (b"\x00" + server_join(1, "Ann") + server_join(2, "Bob") + op(S_CLOSE, 1)
                        + op(S_PROCESS) + server_join(1, "Cid"))
    # InputTimeout 3 s (header bits 2 to 4): Bob keeps silent through a wait of 4 s (16 passes of a
    # quarter second) and is dropped;
    # then Ann stops reading and the next broadcast drops her.
    c["host-silent-player-dropped"] = (bytes([3 << 2]) + server_join(1, "Ann") + server_join(2, "Bob") + op(S_F1)
                                       + server_inputs([1], 0) + op(S_WAIT) + bytes([16]) + op(S_EXCHANGE)
                                       + op(S_STOP_READING, 1) + op(S_SAY) + bytes([2]) + b"hi"
                                       + op(S_PROCESS) + op(S_EXCHANGE))
    # A burst of chat lines ahead of an input, cut mid-line between two sends.
    burst = (bytes([4]) + text("spam", 50)) * 6 + bytes([2, 1])
    c["dedicated-burst"] = (b"\x01" + server_join(0, "Ann") + server_join(1, "Bob") + data(S_DATA, bytes([5]), 0)
                            + op(S_PROCESS) + data(S_DATA, burst[:130], 0) + op(S_PROCESS)
                            + data(S_DATA, burst[130:], 0) + server_inputs([1], 0)
                            + op(S_WAIT) + bytes([8]) + op(S_EXCHANGE))
    return c


# Client target actions and server messages.
C_DATA, C_PROCESS, C_EXCHANGE, C_CLOSE, C_CHAT, C_START, C_QUIT, C_HALF, C_WAIT, C_STOP_READING = range(10)


def player_info(slot, team, name):
    return bytes([1, slot, team]) + text(name, 21)


def player_weapons(slot, *w):
    return bytes([4, slot]) + bytes(w)


def client_msgs(*msgs):
    out = b""
    for m in msgs:
        out += data(C_DATA, m) + op(C_PROCESS)
    return out


def client_corpus():
    c = {}
    handshake = client_msgs(player_info(0, 1, "Host"), player_weapons(0, 1, 2, 3, 4, 5),
                            bytes([0]) + text("Default", 21), bytes([8, 1, 0]),
                            player_info(1, 0, "Zed"), bytes([6, 2]), bytes([7, 1]),
                            player_weapons(1, 5, 4, 3, 2, 1))
    c["handshake"] = handshake
    play = handshake + client_msgs(bytes([5]))
    for frame in (bytes([2, 0, 0]), bytes([2, 2, 0x28]), bytes([2, 0x11, 1])):
        play += data(C_DATA, frame) + op(C_EXCHANGE)
    c["play"] = play
    c["chat-and-quit"] = (play + op(C_CHAT) + bytes([2]) + b"hi"
                          + client_msgs(bytes([9, 1]) + text("hi", 50), bytes([3, 0]))
                          + data(C_DATA, bytes([2, 0, 4])) + op(C_EXCHANGE))
    c["lobby-start-request"] = handshake + op(C_START) + op(C_START) + client_msgs(bytes([5]))
    c["server-gone"] = handshake + op(C_CLOSE) + op(C_PROCESS) + op(C_EXCHANGE) + op(C_QUIT)
    # The frame is late: the client waits 3 s (and says so), then the server stops reading.
    c["late-frame"] = (play + op(C_WAIT) + bytes([12]) + op(C_EXCHANGE) + data(C_DATA, bytes([2, 0, 0]))
                       + op(C_EXCHANGE) + op(C_STOP_READING) + op(C_EXCHANGE))
    c["eight-players"] = client_msgs(bytes([6, 8]), bytes([5])) + data(C_DATA, bytes([2]) + bytes(range(8))) + op(C_EXCHANGE)
    return c


def write(name, files):
    d = os.path.join(HERE, "corpus", name)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    for fname, content in files.items():
        with open(os.path.join(d, fname), "wb") as f:
            f.write(content)


write("net_server_fuzz", server_corpus())
write("net_client_fuzz", client_corpus())
