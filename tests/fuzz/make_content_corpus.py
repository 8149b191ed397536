#!/usr/bin/env python3
"""Writes the seed corpus of the content fuzz target: the shipped files and the broken fixture,
each as the five zero-separated parts the target reads (see the top of content_fuzz.cpp), and a
few small hand-made variants. Run it from anywhere; it rewrites corpus/content_fuzz/ beside it."""

import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def read(*parts):
    path = os.path.join(ROOT, *parts)
    return open(path, "rb").read() if os.path.exists(path) else b""


def seed(settings, rules, player, level, match=b""):
    return b"\0".join([settings, rules, player, level, match])


shipped = seed(read("content", "Grubo!.cfg"), read("content", "data", "grubo!.cfg"), read("content", "Player.cfg"),
               read("content", "lev", "Pit", "level.cfg"), bytes(range(10)) + bytes([2, 2, 26, 26, 5, 5, 1, 1] * 8))
broken = seed(read("tests", "fixtures", "content-broken", "Grubo!.cfg"),
              read("tests", "fixtures", "content-broken", "data", "grubo!.cfg"),
              read("tests", "fixtures", "content-broken", "Player.cfg"),
              read("tests", "fixtures", "content-broken", "lev", "Tiny", "level.cfg"))
two_weapons = seed(b"""[Weapons]
WeaponCount=2
WeapObjCount=1
SpecialObjCount=1
[Weapon.0]
Name=Lobber
Ammo=3
NumBullets=2
Shrapnel=0
ShrapnelCount=12
Explosion=0
TimeToExplode=30
SpecialTrail=0
SpecialTrailDelay=250
[Weapon.1]
Name=Digger
Ammo=250
PhysicsLoop=3
ExplodeOnGround=1
Explosion=0
[Object.0]
PhysicsLoop=-2
ObjectTrail=0
ObjectTrailDelay=-1
[Special.0]
Hole=0
DetectDist=8
Damage=-5
NumSounds=-3
""", b"[Physics]\nGravity=-40\nFriction=2000\n[Rope]\nPhysicsLoop=3\n", b"[grubo!]\nWeapon.0=0\nWeapon.1=1\n",
                   b"[Map]\nNumStartPoints=3\nStartX0=-5\nStartY0=100000\nStartX2=39\n[Physics]\nJumperForce=-2147483648\n",
                   bytes([0, 1, 0, 1, 0, 1, 0, 1, 0, 1]) + bytes([2, 6, 1, 5, 24, 26, 96, 34] * 10))

d = os.path.join(HERE, "corpus", "content_fuzz")
shutil.rmtree(d, ignore_errors=True)
os.makedirs(d)
for name, content in {"shipped-pit": shipped, "broken-fixture": broken, "two-weapons-odd-values": two_weapons,
                      "empty": b""}.items():
    with open(os.path.join(d, name), "wb") as f:
        f.write(content)
