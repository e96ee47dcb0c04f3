#!/usr/bin/env python3
"""Writes every file of the bundled content (content/): the build list, the loader and level scenes, the
templates, the tuning records and the shared materials.

    python3 tools/gen_content.py            # rewrite content/ in place
    python3 tools/gen_content.py --check    # exit 1 when content/ differs from what would be written
    python3 tools/gen_content.py --economy  # print the money and upgrade table of a decent player

Standard library only; the output depends on nothing but this file (no clock, no random module: the
layouts' door values and props come from a fixed-seed generator below), so running it twice gives the
same bytes. Edit this file, never the JSON it writes. docs/content.md explains the world it builds.
"""
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the tools
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_sounds  # noqa: E402  (the names of the sounds the bindings below may use)

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(REPO, "content")

# The meal kinds in number order, once: the kind's name in the scene files (MealType), its template and the
# name the win panel shows when it is unlocked. check_meal_kinds() holds the names against the game's list.
MEAL_KINDS = [
    ("steak", "Steak", "STEAK"),
    ("pancake", "Pancake", "PANCAKE"),
    ("pizza", "Pizza", "PIZZA"),
    ("egg", "Egg", "FRIED EGG"),
    ("bacon", "Bacon", "BACON"),
    ("fish", "Fish", "FISH"),
    ("sosis", "Sosis", "SAUSAGE"),
    ("hamburger", "Hamburger", "BURGER"),
    ("chicken", "Chicken", "DRUMSTICK"),
    ("chicken2", "Chicken2", "ROAST CHICKEN"),
]
MEALS = [k[0] for k in MEAL_KINDS]
MEAL_TEMPLATES = [k[1] for k in MEAL_KINDS]
MEAL_NAMES = [k[2] for k in MEAL_KINDS]
MEAL_TYPE_HEADER = os.path.join(REPO, "game", "run", "MealType.h")

# ---------------------------------------------------------------------------------------------------------
# Tuning. A decent player cooks most deposits and keeps most bonus meals from the fork hands; see --economy.

GAME_CONFIG = {
    "movementSpeed": 12.0,                  # world units per second along Z
    "panMaxHeat": 100.0,
    "mealMaxValue": 100.0,
    "mealCookingFirstSpeed": 5.0,           # final game: meals reach the pans' heat (50) in about 3 s
    "finalMealCookingSpeedMultiplier": 1.0,
    "plateInBandSpeed": 22.0,               # plates outrun the cook to the band's end
    "whiteSmokeStartHeat": 15.0, "whiteSmokeStopHeat": 45.0,
    "graySmokeStartHeat": 45.0, "graySmokeStopHeat": 75.0,
    "blackSmokeStartHeat": 75.0, "blackSmokeStopHeat": 100.0,
    "rawMealHeatRange": [0.0, 35.0],
    "cookedMealHeatRange": [35.0, 75.0],    # MEDIUM 35..55, WELL 55..75
    "burntMealHeatRange": [75.0, 100.0],
    "mealGoodCookedMoneyValue": 10,
    "mealBadCookedMoneyValue": 3,
    "bonusMealFirstCount": 6,               # three meals a pan in level 1's final game
    # Steep cost steps: upgrades come often early and rarer later, so a decent player's stack keeps rising
    # for a career of a thousand levels, reaching the income upgrade's top level only after it (see --economy
    # and docs/content.md).
    "incomeFirstUpgradeCost": 50, "incomeUpgradeCostChange": 500,
    "bonusFirstUpgradeCost": 75, "bonusUpgradeCostChange": 700,
    "progressionAddValueForFirstMeal": 34.0,  # the first new meal on the third won level
    "progressionAddValue": 20.0,              # then one every five levels
}
RUNNER_TOUCH = {"sensitivity": 1.5, "horizontalClampValue": 3.0}

TRACK_HALF_WIDTH = 4.5
TRACK_PIECE = 10.0    # track pieces share one material; its tiling is per piece
DOOR_PIPS = 3         # strength marks on a door's sign: |value| / 10, at least 1
RUN_CAMERA_OFFSET = (0.0, 14.0, -13.0)   # from the cook's root
RUN_CAMERA_ANGLES = (32.0, 0.0, 0.0)
LANE_X = 2.0          # pans and doors stand at x = -2 and x = +2
BAND_SIDE = -1       # the conveyor band runs along the left side, where the screen has room for the plating
BAND_X = 7.0 * BAND_SIDE
PAN_Y = 1.2           # pan base, local to the player root
PAN_Z = 0.8
PAN_SURFACE = 1.36    # top of a pan's floor, where meals lie (local to the meal holder)
BAND_TOP = 1.2        # top of the band, of the deposit tables and of the band connections
# Deposit station, from its trigger: the cook stops with the pans about 1.6 units before the trigger, so
# the plate stands about 9 units ahead of them, just outside the rail on the band's side (on screen: left
# of the track, above the left pan's heat gauge, below the serving texts).
DEPOSIT_STATION_Z = 7.0
DEPOSIT_PLATE_RADIUS = 0.9
DEPOSIT_PLATE_X = (TRACK_HALF_WIDTH + DEPOSIT_PLATE_RADIUS) * BAND_SIDE

# Text labels on scene objects are drawn in their object's plane: a fontSize of f is an em of
# f * WORLD_UNITS_PER_FONT_SIZE world units (before the object's scale; docs/rendering.md).
WORLD_UNITS_PER_FONT_SIZE = 0.005
DOOR_TEXT_EM = 0.6    # "+20°C" is about 3.5 em wide: 2.1 units on the door's 2.55-unit text plate


def world_font(em):
    """fontSize of a scene-object text label whose em is `em` world units."""
    return num(em / WORLD_UNITS_PER_FONT_SIZE)

# ---------------------------------------------------------------------------------------------------------
# A small deterministic generator (xorshift32), so the output never depends on Python's random module.

class Rng:
    def __init__(self, seed):
        self.s = (seed * 2654435761) & 0xFFFFFFFF or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s & 0xFFFFFFFF
        return self.s

    def uniform(self, a, b):
        return a + (b - a) * (self.next() / 4294967296.0)

    def pick(self, seq):
        return seq[self.next() % len(seq)]

# ---------------------------------------------------------------------------------------------------------
# Building blocks of the JSON: one Doc per file gives the ids; objects, components, references.

class Doc:
    current = None

    def __init__(self):
        self.n = 0

    def id(self):
        self.n += 1
        return self.n


def new_id():
    return Doc.current.id()


def num(x):
    """Ints stay ints; floats are rounded to 4 decimals (so the files do not carry float noise)."""
    if isinstance(x, bool) or isinstance(x, int):
        return x
    r = round(float(x), 4)
    return 0.0 if r == 0 else r


def vec(v):
    return [num(float(c)) for c in v]


def O(name, children=(), comps=(), tag=None, layer=None, active=None, pos=None, rot=None, scale=None, rect=None):
    """A scene object (dict) with a fresh id."""
    d = {"id": new_id(), "name": name}
    if tag:
        d["tag"] = tag
    if layer:
        d["layer"] = layer
    if active is not None:
        d["active"] = active
    if pos is not None:
        d["position"] = vec(pos)
    if rot is not None:
        d["rotation"] = vec(rot)
    if scale is not None:
        d["scale"] = vec(scale if isinstance(scale, (list, tuple)) else (scale, scale, scale))
    if rect is not None:
        d["rect"] = rect
    comps = [c for c in comps if c]
    if comps:
        d["components"] = comps
    children = [c for c in children if c]
    if children:
        d["children"] = children
    return d


def C(type_, fields=None, cid=False, enabled=None):
    """A component; cid=True gives it an id of its own (for component references)."""
    d = {"type": type_}
    if cid:
        d["id"] = new_id()
    if enabled is not None:
        d["enabled"] = enabled
    if fields:
        d["fields"] = fields
    return d


def T(template, name=None, pos=None, rot=None, scale=None, active=None, overrides=None, children=(), comps=(),
      tag=None, layer=None, rect=None):
    """An instance of a template."""
    d = {"template": template, "id": new_id()}
    if name:
        d["name"] = name
    if tag:
        d["tag"] = tag
    if layer:
        d["layer"] = layer
    if active is not None:
        d["active"] = active
    if pos is not None:
        d["position"] = vec(pos)
    if rot is not None:
        d["rotation"] = vec(rot)
    if scale is not None:
        d["scale"] = vec(scale if isinstance(scale, (list, tuple)) else (scale, scale, scale))
    if rect is not None:
        d["rect"] = rect
    if overrides:
        d["overrides"] = overrides
    if comps:
        d["components"] = [c for c in comps if c]
    if children:
        d["children"] = [c for c in children if c]
    return d


def OV(path="", fields=None, active=None, pos=None, rot=None, scale=None, name=None, tag=None):
    """An override inside an instance: fields = {ComponentType: {field: value}}."""
    d = {}
    if path:
        d["path"] = path
    if name:
        d["name"] = name
    if tag:
        d["tag"] = tag
    if active is not None:
        d["active"] = active
    if pos is not None:
        d["position"] = vec(pos)
    if rot is not None:
        d["rotation"] = vec(rot)
    if scale is not None:
        d["scale"] = vec(scale if isinstance(scale, (list, tuple)) else (scale, scale, scale))
    if fields:
        d["components"] = [{"type": t, "fields": f} for t, f in fields.items()]
    return d


def R(obj, path=None, comp=None):
    """Reference to an object (or, for component fields, its component of the field's type)."""
    d = {"ref": obj["id"] if isinstance(obj, dict) else obj}
    if path:
        d["path"] = path
    if comp is not None:
        d["component"] = comp["id"] if isinstance(comp, dict) else comp
    return d


def OPS(*entries):
    """Bound operations: (target object, component type, operation)."""
    return [{"target": R(t), "component": c, "operation": op} for (t, c, op) in entries]


# A rounded box's sixth parameter: the sides left out (+Y 1, -Y 2, +X 4, -X 8, +Z 16, -Z 32). The cameras
# look along +Z from in front of the door signs, the score board and the money stack, down by 61 degrees
# at most (the run camera; the money camera 39): the backs of those signs, plaques, rows and money pieces
# never face them. Rounding segments (2 x segments steps a quarter round): 1 where the radius is a few
# pixels on screen, 2 where it is more.
OPEN_BACK = 16


def MR(mesh, params, material):
    return C("MeshRenderer", {"mesh": mesh, "meshParams": [num(float(p)) for p in params], "material": material})


def BOX(size, center=(0, 0, 0), trigger=False, cid=False):
    return C("BoxCollider", {"center": vec(center), "size": vec(size), "isTrigger": trigger}, cid=cid)


def SPHERE(radius, center=(0, 0, 0), trigger=False):
    return C("SphereCollider", {"center": vec(center), "radius": num(float(radius)), "isTrigger": trigger})


def col(hexstr, a=1.0):
    h = hexstr.lstrip("#")
    return [num(int(h[i:i + 2], 16) / 255.0) for i in (0, 2, 4)] + [num(a)]


# ---------------------------------------------------------------------------------------------------------
# Materials (content/materials.json, read by the material library). Shaders: lit, unlit, meal, band, pan.

MATERIALS = []


def mat(name, shader="lit", base=None, colors=None, floats=None, texture=None, tiling=None, emission=None):
    m = {"name": name, "shader": shader}
    c = {}
    if base is not None:
        c["_BaseColor"] = base if isinstance(base, list) else col(base)
    if emission is not None:
        c["_EmissionColor"] = emission if isinstance(emission, list) else col(emission)
    for k, v in (colors or {}).items():
        c[k] = v if isinstance(v, list) else col(v)
    if c:
        m["colors"] = c
    if floats:
        m["floats"] = {k: num(float(v)) for k, v in floats.items()}
    if texture:
        m["mainTexture"] = texture
    if tiling:
        m["mainTextureScale"] = vec(tiling)
    MATERIALS.append(m)
    return name


def meal_mat(name, raw, cooked, burnt, marks=0.0, alpha=None):
    floats = {"Vector1_value1": 0.0, "Vector1_value2": 0.0, "_Marks": marks, "_Specular": 0.35}
    if alpha is not None:
        floats["Vector1_alpha"] = alpha
    return mat(name, "meal", base="#FFFFFF", colors={"_RawColor": raw, "_CookedColor": cooked, "_BurntColor": burnt},
               floats=floats)


def build_materials():
    MATERIALS.clear()
    # meals: raw -> cooked over 0..50, cooked -> burnt over 50..100
    meal_mat("Meal_Steak", "#E0505A", "#8A4A26", "#2A1610", marks=1.0)
    meal_mat("Meal_Pancake", "#FBE7B0", "#E0A040", "#4A2A12", marks=0.0)
    meal_mat("Meal_PizzaCrust", "#F7E6B8", "#E6A850", "#3C2612")
    meal_mat("Meal_PizzaSauce", "#E23A22", "#B8281A", "#3A120C")
    meal_mat("Meal_PizzaCheese", "#FFF6CC", "#FFC43A", "#5A3A14")
    meal_mat("Meal_Pepperoni", "#D8404A", "#A02828", "#2E1010")
    meal_mat("Meal_EggWhite", "#F4F4EE", "#FFFFFF", "#8A6A40", alpha=0.35)
    meal_mat("Meal_EggYolk", "#FFC21A", "#FFA812", "#7A4A10")
    meal_mat("Meal_Bacon", "#F29A9A", "#C0502C", "#3A1A10", marks=1.0)
    meal_mat("Meal_Fish", "#B8CCE0", "#E0A458", "#3A2616", marks=1.0)
    meal_mat("Meal_Sosis", "#F4A0A0", "#B8502A", "#3A1A10", marks=1.0)
    meal_mat("Meal_Patty", "#D04A50", "#7A4020", "#241410", marks=1.0)
    meal_mat("Meal_Chicken", "#FFD8C0", "#E49A3C", "#3C2412")
    meal_mat("Meal_Roast", "#FFDCC4", "#D88A30", "#38200E")
    mat("MealCheeseSlice", base="#FFD23A", floats={"_Specular": 0.2})
    mat("MealBone", base="#FFF8EC", floats={"_Specular": 0.3})
    mat("MealFin", base="#8FA8C8")
    # the cook
    mat("PanIron", "pan", base="#34363E", colors={"_FireColor": "#FF6A1A"}, floats={"_Specular": 0.8})
    mat("PanHandle", base="#4A2C1C")
    mat("ChefCoat", base="#FFFFFF", floats={"_Specular": 0.15})
    mat("ChefSkin", base="#F6C9A0")
    mat("ChefApron", base="#FF6B3D")
    mat("ChefDark", base="#2A2430")
    mat("HandSkin", base="#FFFFFF", emission="#3A3A3A", floats={"_Specular": 0.6})
    mat("ShadowBlob", "unlit", base=col("#000000", 0.22))
    # track, band and gates
    mat("Band", "band", base="#3A3F4A", colors={"_StripeColor": "#6A7280"}, floats={"_StripeWidth": 0.35},
        tiling=(1, 14))
    mat("BandConnection", "band", base="#3A3F4A", colors={"_StripeColor": "#6A7280"}, floats={"_StripeWidth": 0.35},
        tiling=(1, 2))
    mat("BandFrame", base="#C8CDD6", floats={"_Specular": 0.6})
    mat("BandStopper", base="#FF4D6D")
    mat("Rail", base="#FFFFFF")
    mat("DepositGate", base="#3CCB7F")
    mat("DepositSign", "unlit", base="#FFFFFF")
    mat("NewMealGate", base="#FFC93C")
    mat("FinishChecker", base="#FFFFFF", colors={"_PatternColor": "#22222A"}, texture="checker", tiling=(8, 1))
    mat("FinishPost", base="#FF4D6D")
    mat("HotDoorFrame", base="#FF5A36", floats={"_Specular": 0.4})
    mat("HotDoorGlass", "unlit", base=col("#FF8A3C", 0.42))
    mat("ColdDoorFrame", base="#2E9BFF", floats={"_Specular": 0.4})
    mat("ColdDoorGlass", "unlit", base=col("#7FD8FF", 0.42))
    mat("DoorSignHot", "unlit", base="#FFE066")
    mat("DoorSignCold", "unlit", base="#E6F7FF")
    mat("DoorPlateHot", "unlit", base="#C2361C")
    mat("DoorPlateCold", "unlit", base="#1E5FB4")
    mat("TableWood", base="#C98A4B")
    mat("TableTop", base="#FFFFFF", colors={"_PatternColor": "#FF5A5A"}, texture="checker", tiling=(6, 2))
    mat("Plate", base="#FFFFFF", floats={"_Specular": 0.9})
    mat("PlateRim", base="#7FC8FF")
    # diners, fork hands, finish
    mat("DinerShirtA", base="#5B7CFF")
    mat("DinerShirtB", base="#B45BFF")
    mat("DinerSkin", base="#F2B88C")
    mat("DinerBib", base="#FFFFFF")
    mat("DinerHair", base="#3A2A20")
    mat("Sleeve", base="#7A4BFF")
    mat("Glove", base="#FFFFFF")
    mat("ForkMetal", base="#D8DDE6", floats={"_Specular": 1.0})
    mat("WarningRing", "unlit", base=col("#FF3355", 0.75))
    mat("ScoreRow", base="#FFFFFF", floats={"_Specular": 0.3})
    mat("ChefRow", base="#FFD23A", floats={"_Specular": 0.6}, emission="#201800")
    mat("BoardFrame", base="#3A3350")
    mat("ScoreBadge", "unlit", base="#FF4F78")
    mat("ChefBadge", "unlit", base="#3A2A60")
    mat("Money", base="#4CC46A", colors={"_PatternColor": "#3AA455"}, texture="stripes", tiling=(1, 3))
    mat("MoneyBand", base="#FFE27A")
    # props beside the track
    mat("PropTomato", base="#FF4040", floats={"_Specular": 0.8})
    mat("PropLettuce", base="#5CD65C")
    mat("PropCarrot", base="#FF8C1A")
    mat("PropCheese", base="#FFD23A")
    mat("PropOnion", base="#C46BFF")
    mat("PropPepper", base="#39C26B", floats={"_Specular": 0.8})
    mat("PropJar", base="#3FB6FF", floats={"_Specular": 1.0})
    mat("PropLeaf", base="#2FA84F")
    mat("PropTrunk", base="#8A5A34")
    mat("PropStone", base="#B9B2C8")
    mat("PropFlower", base="#FF77B7")
    # level looks: kitchen (Level1) and garden (Level2); shared colours come from records/*Colors.json
    mat("Track_Kitchen", base="#FF8FAB", colors={"_PatternColor": "#FFFFFF"}, texture="checker", tiling=(3, 4))
    mat("Track_Garden", base="#FFD27A", colors={"_PatternColor": "#FFE7B0"}, texture="stripes", tiling=(1, 5))
    mat("Floor_Mint", base="#5ED1C4", colors={"_PatternColor": "#7ADDD2"}, texture="checker", tiling=(60, 140))
    mat("Floor_Peach", base="#FFA474", colors={"_PatternColor": "#FFB68C"}, texture="checker", tiling=(60, 140))
    mat("Floor_Lilac", base="#A58CFF", colors={"_PatternColor": "#B7A2FF"}, texture="checker", tiling=(60, 140))
    mat("Grass_Green", base="#57C84D", colors={"_PatternColor": "#66D35B"}, texture="stripes", tiling=(1, 140))
    mat("Grass_Spring", base="#8ED44A", colors={"_PatternColor": "#9EDD5C"}, texture="stripes", tiling=(1, 140))
    mat("Grass_Autumn", base="#E7A93C", colors={"_PatternColor": "#EDB850"}, texture="stripes", tiling=(1, 140))
    mat("Counter_Kitchen", base="#FFFFFF", floats={"_Specular": 0.5})
    mat("Counter_Garden", base="#9B5E34")
    # pictures of the meals (the win panel's card, the bonus upgrade): the meal materials, cooked
    for m in [m for m in MATERIALS if m["shader"] == "meal"]:
        p = json.loads(json.dumps(m))
        p["name"] = picture_material(m["name"])
        p["floats"]["Vector1_value1"] = MEAL_PICTURE_DONENESS
        MATERIALS.append(p)
    return {"materials": MATERIALS}


MEAL_PICTURE_DONENESS = 0.85   # raw -> cooked blend of the meal pictures: nicely browned, not burnt


def picture_material(name):
    return name + "_Picture"

# ---------------------------------------------------------------------------------------------------------
# Meals. Each kind: its template, its half height (the meal's centre lies that far above what it rests on),
# its stack step (mealFinalGameDiffY), its root scale (the pose markers on plates copy it) and spin.

MEAL_INFO = {}
SIDEWAYS_MEALS = ("fish", "sosis")   # these lie across the pan (turned 90 degrees about Y)


def meal_root(name, kind, half, step, scale, comps, children=(), pizza=False, egg=False):
    MEAL_INFO[kind] = {"half": half, "step": step, "scale": scale}
    script = C("MealScript", {
        "mealAdditionalAnglePositiveAndNegative": [-360.0, 360.0],  # a full flip towards the target pan
        "mealRotationAxis": [0.0, 0.0, 1.0],
        "mealFinalGameDiffY": step,
        "isPizza": pizza,
        "isEgg": egg,
    })
    return O(name, tag="Meal", scale=scale, children=children,
             comps=[script, C("Body"), SPHERE(0.62 / max(scale))] + list(comps))


def build_meal_templates():
    t = {}
    Doc.current = Doc()
    t["Steak"] = meal_root("Steak", "steak", 0.15, 0.3, (1, 1, 1),
                           [MR("roundedBox", [1.35, 0.3, 0.95, 0.12, 2], "Meal_Steak")])
    Doc.current = Doc()
    t["Pancake"] = meal_root("Pancake", "pancake", 0.09, 0.17, (1, 1, 1),
                             [MR("cylinder", [0.68, 0.18, 32], "Meal_Pancake")])
    Doc.current = Doc()
    pep = [(0.3, 0.18), (-0.28, 0.24), (0.05, -0.34), (-0.22, -0.2), (0.34, -0.16)]
    t["Pizza"] = meal_root("Pizza", "pizza", 0.07, 0.16, (1, 1, 1), [], pizza=True, children=[
        O("Crust", comps=[MR("disc", [0.8, 0.12, 40], "Meal_PizzaCrust")]),
        O("Sauce", pos=(0, 0.055, 0), comps=[MR("disc", [0.69, 0.03, 40], "Meal_PizzaSauce")]),
        O("Cheese", pos=(0, 0.075, 0), comps=[MR("disc", [0.6, 0.03, 40], "Meal_PizzaCheese")]),
    ] + [O("Pepperoni%d" % (i + 1), pos=(x, 0.095, z), comps=[MR("disc", [0.13, 0.03, 20], "Meal_Pepperoni")])
         for i, (x, z) in enumerate(pep)])
    Doc.current = Doc()
    t["Egg"] = meal_root("Egg", "egg", 0.04, 0.12, (1, 1, 1), [], egg=True, children=[
        O("White", comps=[MR("disc", [0.7, 0.06, 40], "Meal_EggWhite")]),
        O("Yolk", pos=(0.08, 0.02, -0.05), comps=[MR("hemisphere", [0.27, 8, 24], "Meal_EggYolk")]),
    ])
    Doc.current = Doc()
    t["Bacon"] = meal_root("Bacon", "bacon", 0.06, 0.12, (1, 1, 1),
                           [MR("roundedBox", [1.55, 0.1, 0.5, 0.05, 1], "Meal_Bacon")])
    Doc.current = Doc()
    t["Fish"] = meal_root("Fish", "fish", 0.2, 0.34, (0.8, 0.45, 1.6),
                          [MR("sphere", [0.5, 12, 24], "Meal_Fish")], children=[
        O("Tail", pos=(0, 0, -0.6), rot=(-90, 0, 0), scale=(1.0, 0.35, 1.4),
          comps=[MR("cone", [0.45, 0.5, 16], "MealFin")]),
    ])
    Doc.current = Doc()
    t["Sosis"] = meal_root("Sosis", "sosis", 0.18, 0.34, (0.42, 0.38, 1.5),
                           [MR("sphere", [0.5, 12, 24], "Meal_Sosis")])
    Doc.current = Doc()
    t["Hamburger"] = meal_root("Hamburger", "hamburger", 0.13, 0.28, (1, 1, 1),
                               [MR("cylinder", [0.62, 0.26, 32], "Meal_Patty")], children=[
        O("CheeseSlice", pos=(0, 0.14, 0), rot=(0, 45, 0), comps=[MR("box", [0.95, 0.03, 0.95], "MealCheeseSlice")]),
    ])
    Doc.current = Doc()
    t["Chicken"] = meal_root("Chicken", "chicken", 0.24, 0.44, (0.75, 0.5, 1.0),
                             [MR("sphere", [0.5, 12, 24], "Meal_Chicken")], children=[
        O("Bone", pos=(0, 0, 0.75), rot=(90, 0, 0), scale=(1.0, 1.0, 1.0),
          comps=[MR("capsule", [0.12, 0.7, 12], "MealBone")]),
        O("Knob", pos=(0, 0, 1.1), comps=[MR("sphere", [0.16, 8, 16], "MealBone")]),
    ])
    Doc.current = Doc()
    t["Chicken2"] = meal_root("Chicken2", "chicken2", 0.32, 0.56, (1.05, 0.65, 0.85),
                              [MR("sphere", [0.5, 14, 28], "Meal_Roast")], children=[
        O("LegLeft", pos=(-0.38, 0.1, 0.55), rot=(70, 0, 0), comps=[MR("capsule", [0.16, 0.55, 12], "MealBone")]),
        O("LegRight", pos=(0.38, 0.1, 0.55), rot=(70, 0, 0), comps=[MR("capsule", [0.16, 0.55, 12], "MealBone")]),
    ])
    return t


def meal_pose(kind, surface_y):
    """Local position of a meal resting on a surface at surface_y, and its scale."""
    info = MEAL_INFO[kind]
    return info["half"] + surface_y, info["scale"]

# ---------------------------------------------------------------------------------------------------------
# Cook pieces: pan, door, deposit area, new-meal trigger, finish line, fork hand.


def smoke(name, color_start, color_end, rate, size0, size1, speed=1.6):
    return O(name, pos=(0, 0.4, 0), comps=[C("ParticleEffect", {
        "playOnAwake": False, "looping": True, "duration": 2.0, "emissionRate": rate, "lifetime": 1.4,
        "startSpeed": speed, "startSize": size0, "endSize": size1, "startColor": color_start,
        "endColor": color_end, "direction": [0.0, 1.0, 0.0], "spreadAngle": 20.0, "shapeRadius": 0.45,
        "maxParticles": 60, "worldSpace": True})])


def build_pan():
    Doc.current = Doc()
    needle_probe = O("FireProbe", pos=(0, 7.5, 0))
    white = smoke("WhiteSmoke", col("#FFFFFF", 0.7), col("#FFFFFF", 0.0), 14, 0.35, 1.1)
    gray = smoke("GraySmoke", col("#9A9AA2", 0.75), col("#7A7A82", 0.0), 16, 0.4, 1.2)
    black = smoke("BlackSmoke", col("#2A2A30", 0.8), col("#1A1A1E", 0.0), 18, 0.45, 1.4)
    fire = O("FireFX", pos=(0, -0.05, 0), comps=[C("ParticleEffect", {
        "playOnAwake": False, "looping": True, "duration": 1.0, "emissionRate": 30, "lifetime": 0.45,
        "startSpeed": 1.2, "startSize": 0.4, "endSize": 0.1, "startColor": col("#FFD23A", 0.95),
        "endColor": col("#FF3A1A", 0.0), "direction": [0.0, 1.0, 0.0], "spreadAngle": 35.0,
        "shapeRadius": 0.6, "maxParticles": 40, "worldSpace": True})])
    pan = O("Pan", comps=[
        C("PanScript", {"fireProbe": R(needle_probe), "whiteSmoke": R(white), "graySmoke": R(gray),
                        "blackSmoke": R(black), "fireFX": R(fire)}),
        C("Body"),
        BOX((2.1, 1.0, 2.1), center=(0, 0.3, 0)),
        MR("pan", [1.0, 0.26, 0.06, 40], "PanIron"),
    ], children=[
        O("Handle", pos=(1.55, 0.16, 0), rot=(0, 0, 90), comps=[MR("capsule", [0.12, 1.3, 12], "PanHandle")]),
        needle_probe, white, gray, black, fire,
    ])
    return pan


def build_door():
    """A door standing in one lane: the DoorScript shows the hot or the cold body by its heatValue."""
    Doc.current = Doc()

    def body(kind, frame, glass, sign, plate):
        center = O(kind + "DoorCenter", pos=(0, 1.55, 0), comps=[MR("box", [2.5, 2.9, 0.08], glass)])
        # The sign stands on the beam, tilted back towards the runner's camera: the value on a dark plate in
        # its upper half, the strength pips in a row below it, so the text never sits among the pips.
        label = O(kind + "DoorText", pos=(0, 0.3, -0.13), comps=[C("TextLabel", {
            "text": "", "fontSize": world_font(DOOR_TEXT_EM), "color": [1.0, 1.0, 1.0, 1.0]})])
        text_plate = O("TextPlate", pos=(0, 0.3, -0.06), comps=[MR("roundedBox", [2.55, 0.82, 0.06, 0.2, 1, OPEN_BACK], plate)])
        # strength pips: one per 10 of the door's value (the layouts switch the extra ones off)
        pips = []
        for i in range(DOOR_PIPS):
            x = (i - (DOOR_PIPS - 1) / 2) * 0.55
            if kind == "Hot":
                pips.append(O("Pip%d" % (i + 1), pos=(x, -0.42, -0.12), comps=[MR("cone", [0.17, 0.42, 12], "HotDoorFrame")]))
            else:
                pips.append(O("Pip%d" % (i + 1), pos=(x, -0.42, -0.12), comps=[MR("sphere", [0.17, 8, 16], "ColdDoorFrame")]))
        # the DoorScript hides the text's parent when the meal goes through: the whole sign goes with it
        panel = O(kind + "DoorLabel", pos=(0, 4.2, 0), rot=(18, 0, 0), children=[text_plate, label] + pips,
                  comps=[MR("roundedBox", [2.8, 1.6, 0.12, 0.22, 1, OPEN_BACK], sign)])
        b = O(kind + "Door", tag=kind + "Door", children=[
            O("PostLeft", pos=(-1.4, 1.6, 0), comps=[MR("roundedBox", [0.3, 3.2, 0.4, 0.08, 1], frame)]),
            O("PostRight", pos=(1.4, 1.6, 0), comps=[MR("roundedBox", [0.3, 3.2, 0.4, 0.08, 1], frame)]),
            O("Beam", pos=(0, 3.2, 0), comps=[MR("roundedBox", [3.1, 0.34, 0.44, 0.1, 1], frame)]),
            center, panel,
        ], comps=[BOX((2.6, 3.0, 0.6), center=(0, 1.5, 0), trigger=True)])
        return b, center, label

    hot, hot_c, hot_t = body("Hot", "HotDoorFrame", "HotDoorGlass", "DoorSignHot", "DoorPlateHot")
    cold, cold_c, cold_t = body("Cold", "ColdDoorFrame", "ColdDoorGlass", "DoorSignCold", "DoorPlateCold")
    return O("Door", children=[hot, cold], comps=[C("DoorScript", {
        "hotDoor": R(hot), "hotDoorCenter": R(hot_c), "hotDoorText": R(hot_t),
        "coldDoor": R(cold), "coldDoorCenter": R(cold_c), "coldDoorText": R(cold_t), "heatValue": 0.0})])


def build_deposit_area():
    """A serving station beside the track, on the band's side. The cook stops with its pans on the trigger
    across the track (a green stripe on the floor, nothing over the lanes); the plate waits DEPOSIT_STATION_Z
    further on, on a short cross conveyor (the band connection) just outside the rail, where the runner's
    camera sees it clear of the gauges. The meal flies there and lands, and the cross conveyor hands the
    plate to the band."""
    Doc.current = Doc()
    z = DEPOSIT_STATION_Z
    plate_y = BAND_TOP + 0.03
    plate = O("Plate", layer="BandLayer", pos=(DEPOSIT_PLATE_X, plate_y, z),
              comps=[MR("disc", [DEPOSIT_PLATE_RADIUS, 0.07, 40], "Plate"),
                     BOX((2 * DEPOSIT_PLATE_RADIUS, 0.3, 2 * DEPOSIT_PLATE_RADIUS))])
    band_ref = O("PlateBandRef", pos=(BAND_X, plate_y, z))
    # from the rail's inner edge to the band's frame; turned so its stripes run across the track, towards
    # the band, while the plate is handed over
    conn_from, conn_to = TRACK_HALF_WIDTH + 0.05, abs(BAND_X) - 0.9   # distances from the track's middle
    conn_x = (conn_from + conn_to) / 2 * BAND_SIDE
    connection = O("BandConnection", pos=(conn_x, BAND_TOP - 0.1, z), rot=(0, 90 * BAND_SIDE, 0),
                   comps=[MR("box", [2.0, 0.2, conn_to - conn_from], "BandConnection")])
    refs = []
    for kind in MEALS:
        y, s = meal_pose(kind, plate_y + 0.035)
        refs.append(O("Ref_" + kind, pos=(DEPOSIT_PLATE_X, y, z), rot=(0, 90 if kind in SIDEWAYS_MEALS else 0, 0),
                      scale=tuple(c * 0.8 for c in s)))
    trigger = O("Trigger", tag="DepositArea", pos=(0, 1.5, 0),
                comps=[BOX((2 * TRACK_HALF_WIDTH - 0.5, 3.0, 1.0), trigger=True)])
    marker = O("Marker", pos=(0, 0.03, 0), comps=[MR("box", [2 * TRACK_HALF_WIDTH - 0.4, 0.05, 0.6], "DepositGate")])
    # a small green arch over the cross conveyor and the band, behind the plate, with the plate sign on top
    arch_z = z + 1.3
    inner, outer = (TRACK_HALF_WIDTH + 0.35) * BAND_SIDE, (abs(BAND_X) + 1.25) * BAND_SIDE
    mid = (inner + outer) / 2
    arch = O("Arch", children=[
        O("PostInner", pos=(inner, 1.6, arch_z), comps=[MR("roundedBox", [0.34, 3.2, 0.34, 0.1, 1], "DepositGate")]),
        O("PostOuter", pos=(outer, 1.6, arch_z), comps=[MR("roundedBox", [0.34, 3.2, 0.34, 0.1, 1], "DepositGate")]),
        O("Beam", pos=(mid, 3.2, arch_z), comps=[MR("roundedBox", [abs(outer - inner) + 0.6, 0.4, 0.4, 0.15, 1],
                                                    "DepositGate")]),
        O("Sign", pos=(mid, 4.05, arch_z - 0.1), rot=(-90, 0, 0), comps=[MR("disc", [0.7, 0.1, 32], "DepositSign")]),
        O("SignRim", pos=(mid, 4.05, arch_z - 0.16), rot=(-90, 0, 0),
          comps=[MR("torus", [0.6, 0.06, 32, 8], "PlateRim")]),
    ])
    table = O("Counter", pos=(conn_x, (BAND_TOP - 0.2) / 2, z),
              comps=[MR("roundedBox", [conn_to - conn_from, BAND_TOP - 0.2, 2.2, 0.1, 1], "TableWood")])
    return O("DepositArea", children=[trigger, marker, arch, table, plate, band_ref, connection,
                                      O("MealRefs", children=refs)],
             comps=[C("DepositAreaScript", {"plate": R(plate), "plateRefInDepositBand": R(band_ref),
                                            "depositBandConnection": R(connection),
                                            "mealRefList": [R(r) for r in refs]})])


def build_new_meal_trigger():
    Doc.current = Doc()
    return O("NewMealTrigger", children=[
        O("Trigger", tag="DepositNewMeal", pos=(0, 1.5, 0),
          comps=[BOX((2 * TRACK_HALF_WIDTH - 0.5, 3.0, 1.0), trigger=True)]),
        O("Marker", pos=(0, 0.03, 0), comps=[MR("box", [2 * TRACK_HALF_WIDTH - 0.4, 0.05, 0.6], "NewMealGate")]),
        O("Egg", pos=(-BAND_SIDE * (TRACK_HALF_WIDTH + 0.6), 0.9, 0), scale=(0.8, 1.05, 0.8),
          comps=[MR("sphere", [0.8, 12, 24], "NewMealGate")]),
    ])


def build_finish_line():
    Doc.current = Doc()
    w = 2 * TRACK_HALF_WIDTH
    return O("FinishLine", children=[
        O("FinishTrigger", tag="Finish", pos=(0, 1.5, 0), comps=[BOX((w - 0.5, 3.0, 1.0), trigger=True)]),
        O("Stripe", pos=(0, 0.03, 0), comps=[MR("box", [w, 0.06, 1.2], "FinishChecker")]),
        O("PostLeft", pos=(-TRACK_HALF_WIDTH - 0.3, 3.0, 0), comps=[MR("cylinder", [0.3, 6.0, 16], "FinishPost")]),
        O("PostRight", pos=(TRACK_HALF_WIDTH + 0.3, 3.0, 0), comps=[MR("cylinder", [0.3, 6.0, 16], "FinishPost")]),
        O("Banner", pos=(0, 5.8, 0), comps=[MR("box", [w + 1.2, 1.1, 0.25], "FinishChecker")]),
    ])


def build_fork_hand():
    """A hand on a long arm from the right side reaching over the right pan; the left hand is the same
    template turned round (rotation 0,180,0)."""
    Doc.current = Doc()
    holder = O("ForkPlaceHolder", pos=(0, -0.95, 0))
    fork = O("Fork", pos=(-3.6, 0.1, 0), children=[
        O("Handle", pos=(0, 0.2, 0), comps=[MR("roundedBox", [0.16, 1.3, 0.16, 0.06, 1], "ForkMetal")]),
        O("Head", pos=(0, -0.5, 0), comps=[MR("roundedBox", [0.55, 0.14, 0.16, 0.05, 1], "ForkMetal")]),
        O("Prong1", pos=(-0.2, -0.8, 0), comps=[MR("box", [0.08, 0.5, 0.08], "ForkMetal")]),
        O("Prong2", pos=(0, -0.8, 0), comps=[MR("box", [0.08, 0.5, 0.08], "ForkMetal")]),
        O("Prong3", pos=(0.2, -0.8, 0), comps=[MR("box", [0.08, 0.5, 0.08], "ForkMetal")]),
        holder,
    ])
    circle = O("Circle", pos=(-3.0, -1.35, 0), comps=[MR("torus", [1.05, 0.08, 32, 8], "WarningRing")])
    return O("ForkHand", children=[
        O("Shoulder", comps=[MR("sphere", [0.45, 10, 20], "Sleeve")]),
        O("Arm", pos=(-1.6, 0, 0), rot=(0, 0, 90), comps=[MR("capsule", [0.3, 3.2, 14], "Sleeve")]),
        O("Glove", pos=(-3.3, 0.15, 0), scale=(1.0, 0.85, 0.9), comps=[MR("sphere", [0.48, 10, 20], "Glove")]),
        fork, circle,
    ], comps=[
        C("ForkHandScript", {"forkPlaceHolder": R(holder), "circle": R(circle)}),
        BOX((1.9, 2.8, 1.7), center=(-3.0, -0.2, 0), trigger=True),
    ])

# ---------------------------------------------------------------------------------------------------------
# Finish area: the two service triggers, the diners' table and plates with one anchor per meal kind, the
# money stack, the money camera and the score board (100 score rows with a chef-level row after every ten).

# The board is made of tiers: ten score rows and a chef-level row with the tier's title. A row is as many
# money pieces high as its tier says (1.3 units and two units of money a piece): six in the first tiers (a
# row is 12 units of money), one more every two tiers up to nine (11.7 units: the money camera still shows a
# reached row's badge wherever the stack's top stands in it), so the rows grow in value as a career climbs.
# There are as many tiers as hold the stack of the richest level the game can pay (both upgrades at their top
# level, every meal of the longest layout cooked) with a tier to spare: the stack of any level ends on the
# board, below its top row.
MONEY_PIECE_UNITS = 2
MONEY_PIECE_SPACING = 1.3
CHEF_EVERY = 10
FIRST_ROW_PIECES = 6
MAX_ROW_PIECES = 9
CHEF_LEVELS = ["COMMIS", "LINE\nCOOK", "SOUS\nCHEF", "HEAD\nCHEF", "MASTER\nCHEF", "STAR\nCHEF",
               "CELEBRITY\nCHEF", "GRAND\nCHEF", "KITCHEN\nKING", "LEGEND"]
ROMAN = [(10, "X"), (9, "IX"), (5, "V"), (4, "IV"), (1, "I")]


def roman(n):
    out = ""
    for v, r in ROMAN:
        while n >= v:
            out, n = out + r, n - v
    return out


def tier_title(t):
    """Tier t's chef title: ten named tiers, then the legends counted ("LEGEND\nII", ...)."""
    return CHEF_LEVELS[t] if t < len(CHEF_LEVELS) else "LEGEND\n" + roman(t - len(CHEF_LEVELS) + 2)


def tier_pieces(t):
    return min(MAX_ROW_PIECES, FIRST_ROW_PIECES + t // 2)


GRADIENT = [col("#7BE495"), col("#C8F07A"), col("#FFE066"), col("#FF9F43"), col("#FF5E7E"), col("#C86BFA"),
            col("#6B8CFF")]
ROW_HEIGHT = FIRST_ROW_PIECES * MONEY_PIECE_SPACING   # 7.8: the first tiers' rows, and the board's interval
BOARD_Y = ROW_HEIGHT / 2 + 0.4   # board root height over the floor: row 0 spans 0 .. ROW_HEIGHT
MONEY_FOOT = (0.0, 0.6, 21.0)
BOARD_Z = 23.0
SCORE_ROW_WIDTH = 10.0
SCORE_FONT_SHRINK = 0.9    # the game makes a row's number 10 % smaller when it paints the row
SCORE_NUMBER_EM = 1.6      # "400" is 3.3 units wide, "40" 2.2: left of the stack, inside the row
SCORE_NUMBER_EM_4 = 1.1    # four digits ("1230") from the hundredth row on: 3.0 units wide
SCORE_NUMBER_X = -3.2
SCORE_NUMBER_X_4 = -3.0    # four digits stand a little further in: inside the row, clear of the stack
BADGE_EM = 0.62            # "New High Score!" is about 6.2 units wide
CHEF_TITLE_EM = 1.1        # two short lines at most: "CELEBRITY" is about 6.6 units wide
BADGE_DEPTH = 2.95         # in front of the row's root: the stack's front face is 2.7 in front of it


def row_template(chef, pieces, four_digits=False):
    return "%s%d%s" % ("ChefRow" if chef else "ScoreRow", pieces, "w" if four_digits and not chef else "")


def build_score_row(chef, pieces=FIRST_ROW_PIECES, four_digits=False):
    """A board row `pieces` money pieces high. The money stack rises in front of the rows' middle (x -1.2..1.2),
    so the score number stands to its left; the badge ("High Score!", "New High Score!", a chef-level title) lies
    on a plate just in front of the stack, so the money never covers it."""
    Doc.current = Doc()
    height = pieces * MONEY_PIECE_SPACING
    em = SCORE_NUMBER_EM_4 if four_digits else SCORE_NUMBER_EM
    x_text = O("XText", pos=(SCORE_NUMBER_X_4 if four_digits else SCORE_NUMBER_X, 0, -0.45), comps=[C("TextLabel", {
        "text": "", "fontSize": world_font(em / SCORE_FONT_SHRINK), "color": col("#2A2140")})])
    # score badges in the row's lower part, chef titles in its middle; both 0.9 higher than that, as the
    # money camera looks down on the reached row and a badge nearer to it shows that much lower
    badge_y = 0.9 if chef else -1.05
    text = C("TextLabel", {"text": "CHEF" if chef else "High Score!",
                           "fontSize": world_font(CHEF_TITLE_EM if chef else BADGE_EM),
                           "color": col("#FFE27A") if chef else WHITE})
    plate_h = 3.0 if chef else 1.15
    status = O("StatusText", pos=(0, badge_y, -BADGE_DEPTH), active=chef, comps=[text], children=[
        O("Plate", pos=(0, 0, 0.1), comps=[MR("roundedBox", [SCORE_ROW_WIDTH - 2.4, plate_h, 0.1, 0.45, 1, OPEN_BACK],
                                              "ChefBadge" if chef else "ScoreBadge")])])
    width = SCORE_ROW_WIDTH - 0.4 if not chef else SCORE_ROW_WIDTH + 0.4
    script = {"xText": R(x_text), "statusText": R(status), "isChefLevelBoard": chef}
    if pieces != FIRST_ROW_PIECES:
        script["rowHeight"] = num(height)
    return O("ChefRow" if chef else "ScoreRow", tag="FinalScore", children=[x_text, status], comps=[
        C("FinalScoreScript", script),
        BOX((SCORE_ROW_WIDTH, height, 1.0)),
        MR("roundedBox", [width, height - 0.5, 0.7, 0.5, 2, OPEN_BACK], "ChefRow" if chef else "ScoreRow"),
    ])


def build_diner():
    Doc.current = Doc()

    def arm(name, x):
        return O(name, pos=(x, 2.55, 0.1), children=[
            O("Sleeve", pos=(0, -0.75, 0), comps=[MR("capsule", [0.3, 1.6, 12], "DinerSkin")])])

    def clap_keys(s):
        keys = [(0.0, (0, 0, 0))]
        t = 0.2
        for i in range(4):
            keys.append((t, (-75, 0, -18 * s)))
            keys.append((t + 0.14, (-75, 0, 22 * s)))
            t += 0.28
        keys.append((t + 0.15, (0, 0, 0)))
        return [{"time": num(k), "euler": vec(e), "position": [0.0, 0.0, 0.0], "scale": [1.0, 1.0, 1.0]}
                for k, e in keys]

    def track(path, x, s):
        ks = clap_keys(s)
        for k in ks:
            k["position"] = vec((x, 2.55, 0.1))
        return {"path": path, "relative": False, "keys": ks}

    body_y = 1.9
    return O("Diner", children=[
        O("Body", pos=(0, body_y, 0), scale=(1.6, 1.7, 1.35), comps=[MR("sphere", [1.0, 14, 28], "DinerShirtA")]),
        O("Bib", pos=(0, body_y + 0.45, 1.28), rot=(-12, 0, 0), comps=[MR("roundedBox", [1.3, 1.1, 0.08, 0.12, 1], "DinerBib")]),
        O("Head", pos=(0, 3.95, 0.05), comps=[MR("sphere", [0.7, 14, 28], "DinerSkin")]),
        O("Hair", pos=(0, 4.35, -0.1), scale=(1.0, 0.55, 1.0), comps=[MR("sphere", [0.68, 10, 20], "DinerHair")]),
        O("EyeLeft", pos=(-0.24, 4.05, 0.64), comps=[MR("sphere", [0.09, 6, 12], "ChefDark")]),
        O("EyeRight", pos=(0.24, 4.05, 0.64), comps=[MR("sphere", [0.09, 6, 12], "ChefDark")]),
        arm("ArmLeft", -1.45), arm("ArmRight", 1.45),
    ], comps=[C("Animator", {"defaultState": "Idle", "clips": [{
        "name": "Clap", "trigger": "clap", "loop": False,
        "tracks": [track("ArmLeft", -1.45, 1), track("ArmRight", 1.45, -1)], "events": []}]})])


def build_final_area():
    Doc.current = Doc()
    w = 2 * TRACK_HALF_WIDTH
    deposited = O("FinalDepositedService", tag="FinalDepositedService", pos=(0, 1.5, 0),
                  comps=[BOX((w - 0.5, 3.0, 1.0), trigger=True)])
    service = O("FinalServiceArea", tag="FinalServiceArea", pos=(0, 1.5, 7.0),
                comps=[BOX((w - 0.5, 3.0, 1.0), trigger=True)])

    def plate(name, x):
        anchors = []
        for kind in MEALS:
            y, s = meal_pose(kind, 0.04)
            anchors.append(O("Anchor_" + kind, pos=(0, y, 0),
                             rot=(0, 90 if kind in SIDEWAYS_MEALS else 0, 0), scale=s))
        return O(name, pos=(x, 1.27, 14.6), children=anchors, comps=[MR("disc", [1.05, 0.08, 40], "Plate")])

    plate_r, plate_l = plate("PlateRight", 2.3), plate("PlateLeft", -2.3)
    diner_r = T("Diner", name="FatManRight", pos=(2.5, 0, 17.6), rot=(0, 180, 0))
    diner_l = T("Diner", name="FatManLeft", pos=(-2.5, 0, 17.6), rot=(0, 180, 0),
                overrides=[OV("Body", fields={"MeshRenderer": {"material": "DinerShirtB"}})])
    money = O("MoneyPrefab", active=False, pos=MONEY_FOOT, children=[
        O("Band", comps=[MR("box", [0.5, 1.12, 1.42], "MoneyBand")])],
        comps=[MR("roundedBox", [2.4, 1.1, 1.4, 0.12, 1, OPEN_BACK], "Money")])
    vcam = O("MoneyCamera", pos=(0, MONEY_FOOT[1] + 6.5, MONEY_FOOT[2] - 21.0), rot=(10, 0, 0), comps=[
        C("VirtualCamera", {"priority": 5}, cid=True),
        C("CameraFollow", {"isFollowing": True, "FollowObject": None, "lerpSpeed": 2.0}),
    ])
    vcam["components"][1]["fields"]["FollowObject"] = R(money)
    win = O("WinParticle", active=False, pos=(0, 7.5, 15.0), comps=[C("ParticleEffect", {
        "playOnAwake": True, "looping": False, "duration": 0.5, "emissionRate": 120, "burstCount": 160,
        "lifetime": 2.6, "startSpeed": 9.0, "startSize": 0.32, "endSize": 0.22, "startColor": col("#FFD23A"),
        "endColor": col("#FF5E7E", 0.0), "gravity": 7.0, "direction": [0.0, 1.0, 0.0], "spreadAngle": 55.0,
        "shapeRadius": 1.5, "maxParticles": 260, "worldSpace": True})])

    # The board as runs of copies of one authored row per kind (the game makes the copies when the area is
    # created): a scene carries each kind of row once, not the whole board.
    authored, runs = {}, []
    for b, (chef, t, pieces, _, _) in enumerate(board_rows()):
        kind = row_template(chef, pieces, b + 1 >= 100)
        if kind not in authored:
            authored[kind] = T(kind, name=kind, active=False)
        title = tier_title(t) if chef else ""
        if runs and runs[-1][0] == kind and not chef:
            runs[-1][1] += 1
        else:
            runs.append([kind, 1, title])
    height = board_height()
    board = O("ScoreBoard", pos=(0, BOARD_Y, BOARD_Z), children=list(authored.values()) + [
        O("PillarLeft", pos=(-(SCORE_ROW_WIDTH / 2 + 0.6), height / 2 - 0.4 - ROW_HEIGHT / 2, 0.2),
          comps=[MR("box", [0.7, height, 1.4], "BoardFrame")]),
        O("PillarRight", pos=(SCORE_ROW_WIDTH / 2 + 0.6, height / 2 - 0.4 - ROW_HEIGHT / 2, 0.2),
          comps=[MR("box", [0.7, height, 1.4], "BoardFrame")]),
    ])
    table = O("Table", pos=(0, 0, 15.0), children=[
        O("Top", pos=(0, 1.12, 0), comps=[MR("box", [9.0, 0.16, 3.0], "TableTop")]),
        O("Base", pos=(0, 0.52, 0), comps=[MR("box", [8.4, 1.04, 2.4], "TableWood")]),
    ])
    area = O("FinalArea", children=[deposited, service, table, plate_r, plate_l, diner_r, diner_l, money, vcam, win,
                                    board], comps=[C("FinalAreaScript", {
        "plateRight": R(plate_r), "plateLeft": R(plate_l),
        "fatManRight": R(diner_r), "fatManLeft": R(diner_l),
        "scoreList": [], "scoreListWithLevels": [],
        "scoreIntervalY": ROW_HEIGHT, "cursorY": -0.4,
        "GradientColors": GRADIENT, "ChefLevelColors": chef_colors(),
        "moneyPrefab": R(money), "vcamMoney": R(vcam), "winParticle": R(win),
        "boardRows": [{"row": R(authored[kind]), "count": n, "title": title} for kind, n, title in runs]})])
    rows = sum(n for _, n, _ in runs)
    return area, {"rows": rows, "score_rows": rows - sum(n for kind, n, _ in runs if kind.startswith("Chef")),
                  "height": height}

# ---------------------------------------------------------------------------------------------------------
# Layouts: growing difficulty. A segment is the doors before one deposit area; each gate is (left, right)
# door values (0: no door in that lane). Values are drawn from a fixed seed and kept only when a player who
# picks the right lanes can serve the meal cooked while a careless one burns it or serves it raw.

LAYOUT_PLANS = [
    # gates per segment, cold doors, single-door gates, fork hands (sides), gate spacing
    {"segments": [2, 2], "cold": False, "single": 0.5, "hands": [], "gap": 26},
    {"segments": [3, 3], "cold": True, "single": 0.35, "hands": [], "gap": 24},
    {"segments": [3, 3, 3], "cold": True, "single": 0.3, "hands": ["R"], "gap": 24},
    {"segments": [3, 4, 3], "cold": True, "single": 0.25, "hands": ["R", "L"], "gap": 23},
    {"segments": [4, 4, 4], "cold": True, "single": 0.2, "hands": ["L", "R"], "gap": 22},
    {"segments": [3, 4, 4, 4], "cold": True, "single": 0.2, "hands": ["R", "L", "R"], "gap": 22},
    {"segments": [4, 4, 5, 4], "cold": True, "single": 0.15, "hands": ["L", "R", "L", "R"], "gap": 21},
    {"segments": [5, 5, 5, 5], "cold": True, "single": 0.1, "hands": ["R", "L", "R", "L"], "gap": 20},
]
ALL_LEVELS = [0, 1, 2, 3, 4, 5, 6, 7, 3, 5, 6, 7]
REPEAT_LEVELS = [2, 3, 4, 5, 6, 7]
COOKED = GAME_CONFIG["cookedMealHeatRange"]


def clamp(v):
    return max(0.0, min(100.0, v))


def outcomes(gates):
    vals = {0.0}
    for l, r in gates:
        nxt = set()
        for v in vals:
            for d in (l, r):
                nxt.add(clamp(v + d))
        vals = nxt
    return vals


def cooked(v):
    return COOKED[0] <= v < COOKED[1]


def make_segment(rng, count, cold, single):
    hot = [10, 15, 20, 25, 30]
    colds = [-10, -15, -20]
    for _ in range(500):
        gates = []
        for _ in range(count):
            a = rng.pick(hot)
            b = rng.pick(colds) if (cold and rng.uniform(0, 1) < 0.5) else rng.pick(hot)
            if rng.uniform(0, 1) < single:
                b = 0
            gates.append((a, b) if rng.next() % 2 else (b, a))
        vals = outcomes(gates)
        good = [v for v in vals if cooked(v)]
        bad = [v for v in vals if not cooked(v)]
        if good and bad and max(vals) >= COOKED[0]:
            return gates
    raise SystemExit("no door set found for a segment of %d gates" % count)


def plan_layout(index):
    plan = LAYOUT_PLANS[index]
    rng = Rng(1000 + index)
    z = 30.0
    events = []  # (z, kind, data)
    for s, count in enumerate(plan["segments"]):
        for g in make_segment(rng, count, plan["cold"], plan["single"]):
            events.append((z, "gate", g))
            z += plan["gap"]
        z += 6.0
        events.append((z, "deposit", None))
        if s < len(plan["segments"]) - 1:
            events.append((z + 14.0, "newmeal", None))
            z += 14.0 + 22.0
    z += 28.0
    events.append((z, "finish", None))
    z += 18.0
    for side in plan["hands"]:
        events.append((z, "hand", side))
        z += 13.0
    z += 8.0
    events.append((z, "final", None))
    return events


def check_layout(events):
    """The order the run relies on, along Z: deposit areas with a new-meal trigger between each two (none
    after the last), then the finish line, then only fork hands and the finish area, which comes last."""
    kinds = [k for _, k, _ in sorted(events, key=lambda e: e[0])]
    fi = kinds.index("finish")
    run = [k for k in kinds[:fi] if k in ("deposit", "newmeal")]
    assert run and run == ["deposit", "newmeal"] * (len(run) // 2) + ["deposit"], kinds
    assert all(k == "gate" for k in kinds[:fi] if k not in ("deposit", "newmeal")), kinds
    assert all(k == "hand" for k in kinds[fi + 1:-1]) and kinds[-1] == "final", kinds


def prop(rng, name, x, z, theme):
    """A big cheerful ingredient (or garden thing) beside the track."""
    kitchen = [
        ("sphere", [1.3, 12, 24], "PropTomato", 1.25, (1, 0.9, 1)),
        ("hemisphere", [1.6, 6, 24], "PropLettuce", 0.0, (1, 0.8, 1)),
        ("cone", [0.8, 3.2, 16], "PropCarrot", 1.6, (1, 1, 1)),
        ("roundedBox", [2.4, 1.6, 1.8, 0.2, 2], "PropCheese", 0.8, (1, 1, 1)),
        ("sphere", [1.1, 12, 24], "PropOnion", 1.05, (1, 1.1, 1)),
        ("capsule", [0.8, 2.6, 16], "PropPepper", 1.3, (1, 1, 1)),
        ("cylinder", [1.0, 2.4, 24], "PropJar", 1.2, (1, 1, 1)),
    ]
    garden = [
        ("sphere", [1.8, 12, 24], "PropLeaf", 3.2, (1, 1, 1)),
        ("cone", [1.6, 4.0, 16], "PropLeaf", 2.0, (1, 1, 1)),
        ("sphere", [0.9, 10, 20], "PropStone", 0.5, (1.3, 0.6, 1)),
        ("sphere", [1.1, 12, 24], "PropTomato", 1.05, (1, 0.9, 1)),
        ("hemisphere", [1.4, 6, 24], "PropLettuce", 0.0, (1, 0.8, 1)),
        ("sphere", [0.5, 8, 16], "PropFlower", 0.6, (1, 1, 1)),
    ]
    mesh, params, material, y, s = rng.pick(kitchen if theme == "kitchen" else garden)
    children = []
    if theme == "garden" and material == "PropLeaf" and mesh == "sphere":
        children.append(O("Trunk", pos=(0, -2.2, 0), comps=[MR("cylinder", [0.35, 2.4, 12], "PropTrunk")]))
    big = 1.35
    return O(name, pos=(x, y * big, z), rot=(0, rng.uniform(0, 360), 0), scale=tuple(c * big for c in s),
             children=children,
             comps=[MR(mesh, params, material)])


def track_pieces(name, z0, z1, material):
    """The track from z0 to z1 in pieces of TRACK_PIECE units, so its pattern tiles evenly on any length
    (the pattern's tiling belongs to the shared material, which every piece shares)."""
    pieces = []
    z, k = z0, 0
    while z < z1 - 0.01:
        pieces.append(O("Piece%02d" % k, pos=(0, 0, z + TRACK_PIECE / 2),
                        comps=[MR("box", [2 * TRACK_HALF_WIDTH, 0.5, TRACK_PIECE], material)]))
        z += TRACK_PIECE
        k += 1
    return O(name, pos=(0, -0.25, 0), children=pieces)


def build_layout(index, theme):
    """One level layout (inactive until the run controller picks it)."""
    events = plan_layout(index)
    check_layout(events)
    rng = Rng(7000 + index * 31 + (0 if theme == "kitchen" else 5))
    children = []
    final_z = [z for z, k, _ in events if k == "final"][0]
    end_z = final_z + 40.0
    counter = "Counter_Kitchen" if theme == "kitchen" else "Counter_Garden"
    track_mat = "Track_Kitchen" if theme == "kitchen" else "Track_Garden"
    first_dep = [z for z, k, _ in events if k == "deposit"][0]
    # the track and its rails
    children.append(track_pieces("Track", 0.0, end_z, track_mat))
    children.append(O("RailLeft", pos=(-TRACK_HALF_WIDTH - 0.25, 0.2, end_z / 2),
                      comps=[MR("box", [0.5, 0.5, end_z], counter)]))
    children.append(O("RailRight", pos=(TRACK_HALF_WIDTH + 0.25, 0.2, end_z / 2),
                      comps=[MR("box", [0.5, 0.5, end_z], counter)]))
    # the conveyor band: 20-unit pieces, each scrolling its own texture
    band_start, band_end = first_dep - 6.0, final_z + 8.0
    pieces = []
    z = band_start
    k = 0
    while z < band_end - 0.01:
        length = min(20.0, band_end - z)
        pieces.append(O("BandPiece%02d" % k, pos=(0, 0, z + length / 2), comps=[
            MR("box", [1.8, 0.2, length], "Band"), C("LevelDepositBandScript")]))
        z += length
        k += 1
    children.append(O("DepositBand", pos=(BAND_X, BAND_TOP - 0.1, 0), children=pieces + [
        O("FrameLeft", pos=(-1.05, -0.45, (band_start + band_end) / 2),
          comps=[MR("box", [0.3, 1.1, band_end - band_start], "BandFrame")]),
        O("FrameRight", pos=(1.05, -0.45, (band_start + band_end) / 2),
          comps=[MR("box", [0.3, 1.1, band_end - band_start], "BandFrame")]),
        O("Legs", pos=(0, -0.65, (band_start + band_end) / 2),
          comps=[MR("box", [1.6, 0.9, band_end - band_start], "BandFrame")]),
    ]))
    children.append(O("BandStopper", layer="BandLayer", pos=(BAND_X, BAND_TOP + 0.4, band_end - 1.0),
                      comps=[MR("roundedBox", [2.0, 0.8, 0.6, 0.15, 1], "BandStopper"), BOX((2.0, 0.8, 0.6))]))
    finish_area = None
    ndoor = ndep = nnew = nhand = 0
    for z, kind, data in events:
        if kind == "gate":
            for side, value in (("L", data[0]), ("R", data[1])):
                if value == 0:
                    continue
                ndoor += 1
                body = "HotDoor" if value > 0 else "ColdDoor"
                strength = max(1, min(DOOR_PIPS, int(round(abs(value) / 10.0))))
                ovs = [OV(fields={"DoorScript": {"heatValue": float(value)}})]
                ovs += [OV("%s/%sLabel/Pip%d" % (body, body, i + 1), active=False) for i in range(strength, DOOR_PIPS)]
                children.append(T("Door", name="Door%02d%s" % (ndoor, side), pos=((-LANE_X if side == "L" else LANE_X), 0, z),
                                  overrides=ovs))
        elif kind == "deposit":
            ndep += 1
            children.append(T("DepositArea", name="DepositArea%d" % ndep, pos=(0, 0, z)))
        elif kind == "newmeal":
            nnew += 1
            children.append(T("NewMealTrigger", name="NewMeal%d" % nnew, pos=(0, 0, z)))
        elif kind == "finish":
            children.append(T("FinishLine", name="FinishLine", pos=(0, 0, z)))
        elif kind == "hand":
            nhand += 1
            if data == "R":
                children.append(T("ForkHand", name="ForkHand%dRight" % nhand, pos=(5.0, 2.75, z)))
            else:
                children.append(T("ForkHand", name="ForkHand%dLeft" % nhand, pos=(-5.0, 2.75, z), rot=(0, 180, 0)))
        elif kind == "final":
            finish_area = T("FinalArea", name="FinalArea", pos=(0, 0, z))
            children.append(finish_area)
    # props along both sides
    z = 8.0
    n = 0
    while z < end_z:
        for side in (-1, 1):
            x = side * (rng.uniform(10.0, 13.5) if side == BAND_SIDE else rng.uniform(8.0, 12.0))
            children.append(prop(rng, "Prop%03d" % n, x, z + rng.uniform(-3, 3), theme))
            n += 1
        z += rng.uniform(13.0, 19.0)
    root = O("Layout%d" % index, active=False, children=children,
             comps=[C("LevelScript", {"finishArea": R(finish_area)})])
    return root, events

# ---------------------------------------------------------------------------------------------------------
# UI on the 1080x1920 reference canvas.

INK = col("#2A2140")
WHITE = col("#FFFFFF")
ORANGE = col("#FF8A1F")
YELLOW = col("#FFD23A")
GOOD = col("#43D86B")
BAD = col("#FF4D4D")


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False, anchor_max=None):
    """A screen-space rect: anchored at one point of the parent (anchor), across the whole parent
    (stretch), or between two anchor points (anchor .. anchor_max, e.g. a bar along the top edge)."""
    if stretch:
        anchor, anchor_max = (0.0, 0.0), (1.0, 1.0)
    lo, hi = anchor, anchor_max if anchor_max is not None else anchor
    return {"anchoredPosition": vec(pos), "size": vec(size), "anchorMin": vec(lo), "anchorMax": vec(hi),
            "pivot": vec(pivot)}


def UI(name, pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False, comps=(),
       children=(), active=None, scale=None, anchor_max=None):
    return O(name, rect=rect(pos, size, anchor, pivot, stretch, anchor_max), comps=comps, children=children,
             active=active, scale=scale)


def IMG(color=WHITE, picture=None, catches=False, fill=None, fill_amount=None):
    f = {"color": color, "catchesTouches": catches}
    if picture:
        f["picture"] = picture
    if fill:
        f["fillMethod"] = fill
    if fill_amount is not None:
        f["fillAmount"] = num(float(fill_amount))
    return C("Image", f)


OUTLINE = col("#2A2140", 0.9)   # the ink outline of texts that lie over the world


def TXT(text, size=60, color=WHITE, align=None, outline=0.0):
    f = {"text": text, "fontSize": num(float(size)), "color": color}
    if align:
        f["alignment"] = align
    if outline:
        f["outlineWidth"] = num(float(outline))
        f["outlineColor"] = OUTLINE
    return C("TextLabel", f)


def label(name, text, pos, size, font, color=WHITE, anchor=(0.5, 0.5), align=None, active=None, scale=None,
          outline=0.0, pivot=(0.5, 0.5)):
    return UI(name, pos, size, anchor, pivot=pivot, comps=[TXT(text, font, color, align, outline)], active=active,
              scale=scale)


def gauge(name, pos, anchor, bands, icon, icon_color):
    """A vertical thermometer: coloured bands over -140..140, a needle that runs along them."""
    needle = UI("Needle", (0, -140), (124, 30), children=[
        UI("Bar", (0, 0), (124, 18), comps=[IMG(INK, "pill")]),
        UI("Tip", (-62, 0), (34, 34), comps=[IMG(WHITE, "circle")], children=[
            UI("Dot", (0, 0), (20, 20), comps=[IMG(INK, "circle")])]),
    ])
    parts = [UI("Outline", (0, 0), (96, 340), comps=[IMG(col("#2A2140", 0.55), "pill")]),
             UI("Back", (0, 0), (80, 324), comps=[IMG(WHITE, "pill")])]
    for i, (lo, hi, c) in enumerate(bands):
        y0, y1 = -140 + 280 * lo, -140 + 280 * hi
        parts.append(UI("Band%d" % i, (0, (y0 + y1) / 2), (46, y1 - y0), comps=[IMG(c, "rounded")]))
    parts.append(UI("Icon", (0, 215), (96, 96), comps=[IMG(icon_color, icon)]))
    parts.append(needle)
    return UI(name, pos, (110, 380), anchor, children=parts), needle


def upgrade_button(name, x, title, caption, icon_picture, back_picture, accent):
    """One upgrade button: the object pulses, its own image is the background (coloured or grey picture),
    the icon swaps between its coloured and grey picture; the caption says what a level of it gives."""
    icon = UI("Icon", (0, 12), (100, 100), comps=[IMG(WHITE, icon_picture)])
    lvl = label("LevelText", "Level 1", (0, -66), (320, 46), 36, WHITE)
    cost = UI("Cost", (0, -128), (230, 64), comps=[IMG(col("#000000", 0.28), "pill")], children=[
        UI("Coin", (-72, 0), (50, 50), comps=[IMG(WHITE, "coin")]),
        label("CostText", "50", (26, 0), (150, 56), 42, WHITE),   # "58.8K", "MAX"
    ])
    btn = UI(name, (x, 0), (340, 360), comps=[
        IMG(accent, back_picture, catches=True),
        BUTTON(),
    ], children=[label("Title", title, (0, 138), (320, 52), 42, WHITE),
                 label("Caption", caption, (0, 94), (320, 40), 32, col("#FFF3DC")), icon, lvl, cost])
    return btn, icon, lvl, cost["children"][1]


# Screen layout on the 1080 x 1920 reference canvas. On a taller phone (9:20) the canvas is about 966 x 2147
# units, so everything is placed from the edge it belongs to and kept inside 966 units of width. The top
# left corner (GEAR_CORNER from the edges) holds the settings gear until the first touch, then the pause
# button.
TOP_BAR_HEIGHT = 300     # level label, progress bar, wallet, doneness label; a backing under all of them
STATUS_PLATE_COLOR = col("#3A2F58")   # opaque: no door sign shows under the doneness label
GEAR_CORNER = 170
MONEY_BAR_WIDTH = 260    # the wallet, at the top bar's right end
GAUGE_CLEARANCE = 160    # the gauges stand 25..135 units from the screen's sides (icons included)


def build_ui(gm, look):
    """The canvases of a level scene; returns (objects, refs) with refs naming what the managers bind."""
    refs = {}
    # ---------------- in-game canvas
    touch = UI("TouchImage", stretch=True, size=(0, 0), active=False, comps=[C("TouchSurface", {})])
    refs["touch"] = touch
    # the top bar: a backing along the top edge, so the world's texts never run into the labels on it
    top_back = UI("TopBarBack", (0, 0), (0, TOP_BAR_HEIGHT), anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1),
                  comps=[IMG(col("#2A2140", 0.55), "rect")])
    level_label = label("LevelLabel", "Level 1", (0, -62), (360, 80), 52, WHITE, anchor=(0.5, 1))  # "Level 1000"
    # the level numbers sit on pills wide enough for four digits ("1000", "1001")
    cur_num = label("CurrentLevelNumber", "1", (0, 0), (116, 80), 36, WHITE)
    next_num = label("NextLevelNumber", "2", (0, 0), (116, 80), 36, INK)
    fill = UI("Fill", stretch=True, size=(0, 0), comps=[IMG(ORANGE, "pill")])
    slider = UI("ProgressSlider", (0, 0), (340, 28), comps=[IMG(col("#FFFFFF", 0.3), "pill"),
                                                            C("Slider", {"fillRect": R(fill)})], children=[fill])
    cur_circle = UI("CurrentLevelCircle", (-238, 0), (124, 84), comps=[IMG(ORANGE, "pill")], children=[cur_num])
    next_circle = UI("NextLevelCircle", (238, 0), (124, 84), comps=[IMG(WHITE, "pill")], children=[next_num])
    progress = UI("ProgressBar", (0, -152), (560, 84), anchor=(0.5, 1), children=[slider, cur_circle, next_circle])
    progress["components"] = [C("ProgressBar", {"goalCount": 1, "fillSpeed": 0.625, "barForegroundColor": ORANGE,
                                                "nextLevelBgImage": R(next_circle), "slider": R(slider)})]
    refs.update(level_label=level_label, cur_num=cur_num, next_num=next_num)

    # the wallet holds the longest money figure ("99.9K", "1.25M": five characters; the game abbreviates
    # from 10,000 on) beside the coin, and stays clear of the level label on a 9:20 phone
    money_text = label("MoneyText", "0", (35, 0), (170, 70), 48, WHITE, align="Left")
    money_bar = UI("MoneyBar", (-24, -22), (MONEY_BAR_WIDTH, 80), anchor=(1, 1), pivot=(1, 1),
                   comps=[IMG(col("#000000", 0.3), "pill")], children=[
        UI("Coin", (-(MONEY_BAR_WIDTH - 40), 0), (70, 70), anchor=(1, 0.5), comps=[IMG(WHITE, "coin")]),
        UI("TextHolder", (0, 0), (MONEY_BAR_WIDTH, 80), children=[money_text])])
    refs.update(money_bar=money_bar, money_text=money_text)

    # the doneness label in the top bar, under the progress bar: never over the doors ahead
    status_text = label("MealStatusText", "RAW!", (0, 0), (620, 96), 84, BAD, outline=3)
    # authored at the scale the run controller gives it for every meal after the first (0.73), so every
    # meal shows the label at one size; the bonus panel comes up at this scale too
    # on an opaque plate of its own size: the far doors' signs show through the top bar, never under the label
    status_plate = UI("MealStatusPlate", (0, 0), (620, 96), comps=[IMG(STATUS_PLATE_COLOR, "pill")])
    status_panel = UI("MealStatusPanel", (0, -248), (620, 96), anchor=(0.5, 1), scale=(0.73, 0.73, 0.73),
                      children=[status_plate, status_text])
    bonus_text = label("BonusMealCountText", "4", (0, -22), (300, 100), 92, YELLOW)
    bonus_panel = UI("BonusPanel", (200, -TOP_BAR_HEIGHT - 100), (340, 170), anchor=(0, 1), scale=0, children=[
        UI("Back", (0, 0), (340, 170), comps=[IMG(col("#2A2140", 0.55), "rounded")]),
        label("Caption", "BONUS MEALS", (0, 48), (330, 50), 38, WHITE), bonus_text])
    refs.update(status_text=status_text, bonus_text=bonus_text)

    meal_gauge, meal_needle = gauge("MealHeatPanel", (-80, 200), (1, 0.5), [
        (0.0, 0.35, col("#6EC6FF")), (0.35, 0.75, col("#43D86B")), (0.75, 1.0, col("#FF4D4D"))], "star", YELLOW)
    pan_r_gauge, pan_r_needle = gauge("PanRightHeatPanel", (-80, -330), (1, 0.5), [
        (0.0, 0.5, col("#FFE066")), (0.5, 1.0, col("#FF7A3A"))], "fire", ORANGE)
    pan_l_gauge, pan_l_needle = gauge("PanLeftHeatPanel", (80, -330), (0, 0.5), [
        (0.0, 0.5, col("#FFE066")), (0.5, 1.0, col("#FF7A3A"))], "fire", ORANGE)
    refs.update(meal_gauge=meal_gauge, meal_needle=meal_needle, pan_r_gauge=pan_r_gauge, pan_r_needle=pan_r_needle,
                pan_l_gauge=pan_l_gauge, pan_l_needle=pan_l_needle)

    # the serving texts rise above the deposit plate (on screen: left of the track, above the left gauge),
    # side by side and clear of the meal gauge; an ink outline keeps them readable on the light floors
    serving_status = label("ServingMealStatusText", "", (-170, 260), (460, 120), 88, GOOD[:3] + [0.0], outline=4)
    serving_money = label("ServingMealMoneyValueText", "", (190, 260), (260, 120), 88, GOOD[:3] + [0.0], outline=4)
    refs.update(serving_status=serving_status, serving_money=serving_money)

    # the coins set off above the serving texts (clear of the plate and of the texts) and fly to the wallet
    money_icon = UI("MoneyIcon", (-520, -480), (96, 96), anchor=(1, 1), active=False, comps=[IMG(WHITE, "coin")])
    money_target = UI("MoneyTarget", (-24 - (MONEY_BAR_WIDTH - 40), -62), (70, 70), anchor=(1, 1), scale=(0.7, 0.7, 1))
    flight = UI("MoneyFlight", stretch=True, size=(0, 0), children=[money_icon, money_target])
    refs.update(money_icon=money_icon, money_target=money_target)

    # the swipe hint: caption and arrows on one plate, between the gauges
    slider_hint = UI("SwipeHint", (0, -60), (640, 250), anchor=(0.5, 0.5), children=[
        UI("Back", (0, 0), (640, 250), comps=[IMG(col("#2A2140", 0.45), "rounded")]),
        label("Caption", "SWIPE TO TOSS!", (0, 72), (600, 80), 54, WHITE, outline=3),
        UI("ArrowLeft", (-220, -40), (110, 110), comps=[IMG(WHITE, "back")]),
        UI("ArrowRight", (220, -40), (110, 110), comps=[IMG(WHITE, "play")]),
    ], comps=[C("DisableOnLevelComplete"), C("DisableOnFail")])
    refs["slider_hint"] = slider_hint

    inc_btn, inc_icon, inc_lvl, inc_cost = upgrade_button("IncomeButton", -190, "INCOME", "+$ per meal", "coin",
                                                          "button", ORANGE)
    bon_btn, bon_icon, bon_lvl, bon_cost = upgrade_button("BonusButton", 190, "BONUS", "+1 bonus meal", "bonusmeal",
                                                          "button", col("#2EB8A6"))
    upgrade_bar = UI("UpgradeBar", (0, 215), (720, 360), anchor=(0.5, 0), children=[inc_btn, bon_btn])
    inc_btn["components"][1]["fields"]["onClick"] = OPS((gm, "GameManager", "IncomeUpgradeButtonEvent"))
    bon_btn["components"][1]["fields"]["onClick"] = OPS((gm, "GameManager", "BonusUpgradeButtonEvent"))
    refs.update(upgrade_bar=upgrade_bar, inc_btn=inc_btn, inc_icon=inc_icon, inc_lvl=inc_lvl, inc_cost=inc_cost,
                bon_btn=bon_btn, bon_icon=bon_icon, bon_lvl=bon_lvl, bon_cost=bon_cost)

    top_bar = UI("TopBar", stretch=True, size=(0, 0), children=[top_back, level_label, progress, money_bar,
                                                                 status_panel])
    in_game = UI("InGameCanvas", stretch=True, size=(0, 0), comps=[C("Canvas", {"sortOrder": 0}, cid=True)], children=[
        touch, top_bar, bonus_panel, meal_gauge, pan_r_gauge, pan_l_gauge,
        serving_status, serving_money, slider_hint, upgrade_bar, flight])
    refs.update(in_game=in_game, top_bar=top_bar)

    # ---------------- start canvas (first level scene of an application run)
    # Under the top bar: the title, then the how-to panel, which stays between the gauges at the sides (the
    # meal gauge's star reaches 463 units above the screen's middle); the swipe hint and the upgrades are the
    # in-game canvas's.
    title_back = UI("TitleBack", (0, -TOP_BAR_HEIGHT - 12), (820, 176), anchor=(0.5, 1), pivot=(0.5, 1),
                    comps=[IMG(col("#FF8A1F", 0.95), "rounded")], children=[
        label("Title", "SKILLET SPRINT", (0, 22), (800, 100), 76, WHITE),
        label("Subtitle", "cook it right, serve it hot", (0, -52), (800, 56), 40, col("#FFF3DC"))])
    tutorial_text = label("TutorialText", "Swipe to toss the meal\nfrom pan to pan!", (0, 104), (620, 130), 48,
                          WHITE)
    how_to = UI("TutorialBack", (0, 260), (660, 360), comps=[IMG(col("#2A2140", 0.6), "rounded")], children=[
        tutorial_text,
        label("Hint", "Hot doors cook it,\ncold doors cool it.\nServe it MEDIUM or WELL!", (0, -70), (620, 170), 38,
              col("#FFF3DC"))])
    # the tutorial hand swipes between the swipe hint's arrows (positions on the canvas, from its centre)
    hand_a = UI("HandPointA", (-150, -100), (10, 10))
    hand_b = UI("HandPointB", (150, -100), (10, 10))
    hand = UI("TutorialHand", (-150, -100), (150, 150), comps=[
        IMG(YELLOW, "hand"),
        C("TutorialHandSwipeAB", {"movementSpeed": 900.0, "delayBeforeRestart": 0.35,
                                  "followOffset": [0.0, 0.0, 0.0], "waypoints": [R(hand_a), R(hand_b)]}),
        C("DisableOnLevelStart"),
    ])
    start = UI("StartCanvas", stretch=True, size=(0, 0), comps=[C("Canvas", {"sortOrder": 2})], children=[
        title_back, how_to, hand_a, hand_b, hand,
    ])
    refs["start"] = start
    refs["tutorial_text"] = how_to   # the whole how-to panel goes at the first touch

    # ---------------- win canvas: from the top the level, the title, the stars, the level's earnings and the
    # wallet, the next meal's card (its picture filling, the percentage on the card), the new-meal banner and
    # name, the next button; an even, nearly opaque dim over the world
    next_button = UI("NextButton", (0, -680), (560, 170), active=False, comps=[
        IMG(col("#43D86B"), "button", catches=True),
        BUTTON(),
    ], children=[label("NextLabel", "NEXT", (0, 0), (540, 160), 84, WHITE)])
    refs["next_button"] = next_button
    card = UI("Card", (0, -20), (560, 560), comps=[IMG(WHITE, "rounded")])
    card_caption = label("CardCaption", "NEXT MEAL", (0, 222), (520, 64), 48, INK)
    ghost = UI("ProgressionImageBackground", (0, 0), (380, 380), comps=[IMG(WHITE, "pancake_gray")])
    fillable = UI("ProgressionImage", (0, 0), (380, 380),
                  comps=[IMG(WHITE, "pancake", fill="Vertical", fill_amount=0.0)])
    percent = label("ProgressionText", "0%", (0, -250), (300, 80), 70, INK)
    title_level = label("WinLevelText", "Level 1", (0, 800), (600, 90), 64, WHITE)
    title = label("WinTitle", "DELICIOUS!", (0, 680), (900, 150), 120, YELLOW)
    stars = [UI("Star%d" % i, (x, 520 + (20 if i == 1 else 0)), (120, 120), comps=[IMG(YELLOW, "star")])
             for i, x in enumerate((-170, 0, 170))]
    earned = label("LevelEarningsText", "EARNED $0", (0, 400), (700, 80), 64, GOOD)
    wallet = label("WalletResultText", "WALLET $0", (0, 320), (700, 64), 46, col("#FFF3DC"))
    banner = UI("NewMealText", (0, -370), (800, 100), active=False, scale=0,
                comps=[IMG(col("#FF5E7E"), "pill")], children=[label("Caption", "NEW MEAL UNLOCKED!", (0, 0), (780, 90),
                                                                     58, WHITE)])
    meal_name = label("MealNameText", "PANCAKE", (0, -490), (800, 100), 80, YELLOW, active=False, scale=0)
    win_panel = UI("WinPanel", stretch=True, size=(0, 0), comps=[IMG(col("#241C36", 0.93), "rect", catches=True)],
                   children=[title_level, title] + stars + [earned, wallet, card, card_caption, ghost, fillable,
                                                             percent, banner, meal_name, next_button])
    win_panel["components"].append(C("PanelBehaviour", {
        "images": [R(s) for s in stars] + [R(card), R(ghost), R(fillable)],
        "texts": [R(title_level), R(title), R(earned), R(wallet), R(card_caption), R(percent)],
        "panel": R(win_panel), "openTime": 0.5, "initialScaleAmount": 0.5, "NextBtn": R(next_button)}))
    win = UI("WinCanvas", stretch=True, size=(0, 0), active=False, comps=[C("Canvas", {"sortOrder": 10})],
             children=[win_panel])
    refs.update(win=win, win_panel=win_panel, ghost=ghost, fillable=fillable, percent=percent, banner=banner,
                meal_name=meal_name, win_level=title_level, win_title=title, win_stars=stars, win_earned=earned,
                win_wallet=wallet)

    # ---------------- fail canvas
    retry = UI("RetryButton", (0, -420), (560, 170), comps=[IMG(col("#FF8A1F"), "button", catches=True),
                                                           BUTTON()],
               children=[label("RetryLabel", "TRY AGAIN", (0, 0), (540, 160), 76, WHITE)])
    fail_icon = UI("FailIcon", (0, 200), (300, 300), comps=[IMG(BAD, "cross")])
    fail_title = label("FailTitle", "OH NO!", (0, 560), (900, 170), 140, WHITE)
    fail_sub = label("FailSubtitle", "The kitchen closed early", (0, 420), (900, 90), 54, col("#FFF3DC"))
    fail_panel = UI("FailPanel", stretch=True, size=(0, 0), comps=[IMG(col("#3A1020", 0.93), "rect", catches=True)],
                    children=[fail_title, fail_sub, fail_icon, retry])
    fail_panel["components"].append(C("PanelBehaviour", {
        "images": [R(fail_icon)], "texts": [R(fail_title), R(fail_sub)], "panel": R(fail_panel),
        "openTime": 0.5, "initialScaleAmount": 0.5}))
    fail = UI("FailCanvas", stretch=True, size=(0, 0), active=False, comps=[C("Canvas", {"sortOrder": 11})],
              children=[fail_panel])
    refs.update(fail=fail, retry=retry)
    return [in_game, start, win, fail], refs

# ---------------------------------------------------------------------------------------------------------
# Sound bindings: which sound (tools/gen_sounds.py writes them, by name) plays at which moment. The game's
# moments are fields of the GameSounds component, the framework's are fields of the canvas controller
# (win and fail panels), of every Button (its tap) and of LevelMusic (the loops). "" keeps a moment silent.

GAME_SOUNDS = {
    "toss": "toss", "panLand": "pan_land", "hotDoor": "door_hot", "coldDoor": "door_cold",
    "plateLand": "plate", "coin": "coin", "upgrade": "upgrade", "forkSwipe": "fork_swipe",
    "forkSteal": "fork_steal", "stackLand": "stack_land", "serve": "plate", "clap": "clap",
    "moneyPiece": "money", "highScore": "high_score", "unlock": "unlock",
}
BUTTON_SOUND = "tap"
VICTORY_SOUND, DEFEAT_SOUND = "win", "fail"
START_MUSIC, RUN_MUSIC = "menu", "run"   # the start screen's calm loop until the first touch, then the run's
RESULT_MUSIC = "results"                 # under the win and fail panels, from their jingle's end


def BUTTON(**fields):
    """A button that plays the tap sound on every click."""
    return C("Button", dict({"interactable": True, "clickSound": BUTTON_SOUND}, **fields))


def build_sound_objects():
    """Root objects of a level scene that play sounds of their own: the game's moments and the music."""
    return [O("GameSounds", comps=[C("GameSounds", dict(GAME_SOUNDS))]),
            O("LevelMusic", comps=[C("LevelMusic", {"startMusic": START_MUSIC, "runMusic": RUN_MUSIC})])]

# ---------------------------------------------------------------------------------------------------------
# Haptic bindings: which pulse the player feels at which moment, fields of the GameHaptics component beside
# GameSounds ("None" keeps a moment still). Selection is the lightest tick, Soft and Rigid a dull and a
# crisp knock, Light / Medium / Heavy impacts of growing weight, Success / Warning / Failure notifications.
# The win and fail panels pulse Success and Failure (the canvas controller). Every button of a scene
# binds GameHaptics.ButtonTap after its own operations.

GAME_HAPTICS = {
    "toss": "Selection", "panLand": "Soft", "hotDoor": "Light", "coldDoor": "Rigid", "plateLand": "Medium",
    "coinStreak": "Light", "upgrade": "Success", "forkSteal": "Warning", "stackLand": "Soft",
    "serve": "Medium", "highScore": "Heavy", "unlock": "Success", "buttonTap": "Selection",
}
HAPTIC_PULSES = ("None", "Warning", "Failure", "Success", "Light", "Medium", "Heavy", "Selection", "Soft", "Rigid")


def build_haptics_object():
    return O("GameHaptics", comps=[C("GameHaptics", dict(GAME_HAPTICS))])


def bind_button_taps(objects, haptics):
    """Every Button under `objects` pulses GameHaptics.ButtonTap after its own operations."""
    for o in objects:
        for c in o.get("components", []):
            if c["type"] == "Button":
                fields = c.setdefault("fields", {})
                fields["onClick"] = list(fields.get("onClick", [])) + OPS((haptics, "GameHaptics", "ButtonTap"))
        bind_button_taps(o.get("children", []), haptics)


def check_haptics():
    for moment, pulse in GAME_HAPTICS.items():
        assert pulse in HAPTIC_PULSES, "GameHaptics.%s: no pulse named %r" % (moment, pulse)


def check_sounds():
    for name in list(GAME_SOUNDS.values()) + [BUTTON_SOUND, VICTORY_SOUND, DEFEAT_SOUND]:
        assert name == "" or name in gen_sounds.SOUNDS, "no sound named %r in tools/gen_sounds.py" % name
    for name in (START_MUSIC, RUN_MUSIC, RESULT_MUSIC):
        assert name == "" or name in gen_sounds.MUSIC, "no music loop named %r in tools/gen_sounds.py" % name

# ---------------------------------------------------------------------------------------------------------
# Settings: the gear button in the start canvas's top left corner opens a panel with three switches,
# Sound, Music and Vibration (SettingsToggle: stored keys, applied at once). The panel's canvas lies over
# every other one and its backdrop catches every touch, so no tap on it starts the run; DONE closes it.

SETTINGS_ROWS = (("Sound", "SoundToggle"), ("Music", "MusicToggle"), ("Vibration", "VibrationToggle"))
KNOB_TRAVEL = 46          # the knob's anchored x, off -46 .. on +46, on a 180-wide track


def settings_row(title, name, y):
    knob = UI("Knob", (KNOB_TRAVEL, 0), (78, 78), comps=[IMG(WHITE, "circle")])
    track = UI("Track", (190, 0), (180, 92), comps=[IMG(GOOD, "pill")], children=[knob])
    state = label("State", "ON", (30, 0), (110, 70), 40, INK)
    row = UI(name, (0, y), (680, 150), comps=[IMG(col("#F3EEFA"), "rounded", catches=True), BUTTON()], children=[
        label("Title", title, (-150, 0), (360, 90), 58, INK, align="Left"), state, track])
    row["components"][1]["fields"]["onClick"] = OPS((row, "SettingsToggle", "Toggle"))
    row["components"].append(C("SettingsToggle", {
        "setting": title, "knob": R(knob), "track": R(track), "stateText": R(state),
        "knobOnX": float(KNOB_TRAVEL), "knobOffX": float(-KNOB_TRAVEL), "onColor": GOOD,
        "offColor": col("#B8B2C6")}))
    return row


def build_settings(level_ui):
    """Returns (the gear button for the top bar, the settings canvas); both bind the SettingsPanel
    component that build_level_scene puts on level_ui. The gear is on every level's start screen and goes
    at the first touch (the pause button takes its corner)."""
    gear = UI("SettingsButton", (GEAR_CORNER / 2, -GEAR_CORNER / 2), (130, 130), anchor=(0, 1), comps=[
        IMG(col("#2A2140", 0.55), "circle", catches=True), BUTTON(), C("DisableOnLevelStart")], children=[
        UI("Gear", (0, 0), (96, 96), comps=[IMG(WHITE, "gear")])])
    gear["components"][1]["fields"]["onClick"] = OPS((level_ui, "SettingsPanel", "Open"))
    rows = [settings_row(title, name, 200 - 180 * i) for i, (title, name) in enumerate(SETTINGS_ROWS)]
    done = UI("SettingsDone", (0, -335), (420, 140), comps=[IMG(ORANGE, "button", catches=True), BUTTON()],
              children=[label("DoneLabel", "DONE", (0, 0), (400, 130), 70, WHITE)])
    done["components"][1]["fields"]["onClick"] = OPS((level_ui, "SettingsPanel", "Close"))
    title = label("SettingsTitle", "SETTINGS", (0, 360), (700, 120), 90, INK)
    panel = UI("SettingsPanel", (0, 0), (800, 900), comps=[IMG(WHITE, "rounded", catches=True)],
               children=[title] + rows + [done])
    panel["components"].append(C("PanelBehaviour", {
        "images": [R(r) for r in rows] + [R(done)], "texts": [R(title)], "panel": R(panel),
        "openTime": 0.3, "initialScaleAmount": 0.7}))
    backdrop = UI("SettingsBackdrop", stretch=True, size=(0, 0), comps=[IMG(col("#2A2140", 0.6), "rect", catches=True)])
    canvas = UI("SettingsCanvas", stretch=True, size=(0, 0), active=False, comps=[C("Canvas", {"sortOrder": 20})],
                children=[backdrop, panel])
    return gear, canvas


# The game's pause: the pause button in the top bar's left corner (shown from the first touch until the
# level ends) stops the game's clock and opens the pause canvas, which lies over every other one: its
# backdrop catches every touch, the switches are the settings panel's, RESUME carries on and RESTART plays
# the level again from its start. It opens at once (no opening animation: the game's clock is stopped).

def build_pause(level_ui):
    """Returns (the pause button for the top bar, the pause canvas); both bind the PauseMenu component
    that build_level_scene puts on level_ui."""
    bars = [UI("Bar%d" % i, (x, 0), (24, 64), comps=[IMG(WHITE, "pill")]) for i, x in enumerate((-18, 18))]
    button = UI("PauseButton", (GEAR_CORNER / 2, -GEAR_CORNER / 2), (130, 130), anchor=(0, 1), active=False,
                comps=[IMG(col("#2A2140", 0.55), "circle", catches=True), BUTTON()], children=bars)
    button["components"][1]["fields"]["onClick"] = OPS((level_ui, "PauseMenu", "Pause"))
    rows = [settings_row(title, name, 250 - 180 * i) for i, (title, name) in enumerate(SETTINGS_ROWS)]
    resume = UI("ResumeButton", (0, -290), (560, 150), comps=[IMG(GOOD, "button", catches=True), BUTTON()],
                children=[label("ResumeLabel", "RESUME", (0, 0), (540, 140), 76, WHITE)])
    resume["components"][1]["fields"]["onClick"] = OPS((level_ui, "PauseMenu", "Resume"))
    restart = UI("RestartButton", (0, -450), (420, 120), comps=[IMG(ORANGE, "button", catches=True), BUTTON()],
                 children=[label("RestartLabel", "RESTART", (0, 0), (400, 110), 60, WHITE)])
    restart["components"][1]["fields"]["onClick"] = OPS((level_ui, "PauseMenu", "Resume"),
                                                        (level_ui, "LevelCanvasManager", "RestartLevel"))
    title = label("PauseTitle", "PAUSED", (0, 420), (700, 120), 90, INK)
    panel = UI("PausePanel", (0, 0), (800, 1100), comps=[IMG(WHITE, "rounded", catches=True)],
               children=[title] + rows + [resume, restart])
    backdrop = UI("PauseBackdrop", stretch=True, size=(0, 0), comps=[IMG(col("#2A2140", 0.6), "rect", catches=True)])
    canvas = UI("PauseCanvas", stretch=True, size=(0, 0), active=False, comps=[C("Canvas", {"sortOrder": 21})],
                children=[backdrop, panel])
    return button, canvas

# ---------------------------------------------------------------------------------------------------------
# Scenes.

LOOKS = {
    "Level1": {"theme": "kitchen", "sky": col("#8FD3FF"), "backgrounds": ["Floor_Mint", "Floor_Peach", "Floor_Lilac"],
               "bg_every": 2, "track": "Track_Kitchen", "colors": "records/KitchenColors.json"},
    "Level2": {"theme": "garden", "sky": col("#9BE7FF"), "backgrounds": ["Grass_Green", "Grass_Spring", "Grass_Autumn"],
               "bg_every": 3, "track": "Track_Garden", "colors": "records/GardenColors.json"},
}
COLOR_LISTS = {
    "KitchenColors": [col("#FF8FAB"), col("#FFC14D"), col("#6CC6FF"), col("#9BE36B")],
    "GardenColors": [col("#FFD27A"), col("#FFB36B"), col("#F4E29A")],
}


# Meal pictures: each meal kind's own model (its meshes, cooked) under a ModelPicture named by the kind,
# on the UI layer, which the main camera does not draw; UI images with that picture name show the model.
PICTURE_LAYER = "UI"
PICTURE_LAYER_BIT = 5        # the engine's built-in "UI" layer
MAIN_CAMERA_MASK = -1 & ~(1 << PICTURE_LAYER_BIT)
PICTURE_VIEWS = {"fish": (45, -60, 0), "sosis": (45, -60, 0), "chicken": (45, -65, 0), "chicken2": (45, -30, 0)}
PICTURE_VIEW = (50, -20, 0)


def visual_copy(d, meal_materials):
    """The meshes of an object tree (no scripts, bodies or colliders), on the picture layer, meal materials
    swapped for their cooked picture variants."""
    comps = []
    for c in d.get("components", []):
        if c["type"] != "MeshRenderer":
            continue
        c = json.loads(json.dumps(c))
        if c["fields"]["material"] in meal_materials:
            c["fields"]["material"] = picture_material(c["fields"]["material"])
        comps.append(c)
    return O(d["name"], layer=PICTURE_LAYER, pos=d.get("position"), rot=d.get("rotation"), scale=d.get("scale"),
             comps=comps, children=[visual_copy(ch, meal_materials) for ch in d.get("children", [])])


def build_meal_pictures():
    """One picture per meal kind, and "bonusmeal": two steaks on a plate. Far below the world."""
    saved = Doc.current
    templates = build_meal_templates()
    Doc.current = saved
    meal_materials = {m["name"] for m in MATERIALS if m["shader"] == "meal"} if MATERIALS else set()
    if not meal_materials:
        build_materials()
        meal_materials = {m["name"] for m in MATERIALS if m["shader"] == "meal"}
    pictures = []
    for i, (kind, tname) in enumerate(zip(MEALS, MEAL_TEMPLATES)):
        pictures.append(O("Picture_" + kind, layer=PICTURE_LAYER, pos=(6.0 * i, 0, 0),
                          comps=[C("ModelPicture", {"pictureName": kind, "viewAngles": vec(PICTURE_VIEWS.get(kind, PICTURE_VIEW)),
                                                    "fill": 0.92})],
                          children=[visual_copy(templates[tname], meal_materials)]))
    steak = templates["Steak"]
    bonus = O("Picture_bonusmeal", layer=PICTURE_LAYER, pos=(6.0 * len(MEALS), 0, 0),
              comps=[C("ModelPicture", {"pictureName": "bonusmeal", "viewAngles": vec((40, 0, 0)), "fill": 0.95})],
              children=[
                  O("Plate", layer=PICTURE_LAYER, comps=[MR("disc", [1.05, 0.08, 40], "Plate")]),
                  O("Rim", layer=PICTURE_LAYER, pos=(0, 0.05, 0), comps=[MR("torus", [1.0, 0.07, 32, 8], "PlateRim")]),
              ] + [dict(visual_copy(steak, meal_materials), position=vec((0, 0.2 + 0.3 * k, 0)),
                        rotation=vec((0, 25 * k, 0))) for k in range(2)])
    return O("MealPictures", layer=PICTURE_LAYER, pos=(0, -500, 0), children=pictures + [bonus])


def progression_entries():
    entries = []
    for i in range(len(MEALS)):
        nxt = MEALS[(i + 1) % len(MEALS)]
        entries.append({"mealBackgroundPanel": "rect", "mealGhostImage": nxt + "_gray", "mealFillableImage": nxt,
                        "mealName": MEAL_NAMES[(i + 1) % len(MEALS)], "mealResolutionInProgress": [460.0, 460.0]})
    return entries


def build_player(look):
    """The cook's root (moved along Z): the chef, both pans, the meal templates under one holder."""
    holder_children, right_templates, left_templates = [], [], []
    for side, x, lst in (("Right", LANE_X, right_templates), ("Left", -LANE_X, left_templates)):
        for kind, tname in zip(MEALS, MEAL_TEMPLATES):
            y, _ = meal_pose(kind, PAN_SURFACE)
            inst = T(tname, name="%s%s" % (tname, side), active=False, pos=(x, y, PAN_Z),
                     rot=(0, 90 if kind in SIDEWAYS_MEALS else 0, 0))
            holder_children.append(inst)
            lst.append(inst)
    holder = O("MealHolder", children=holder_children)
    pan_r = T("Pan", name="PanRight", pos=(LANE_X, PAN_Y, PAN_Z))
    pan_l = T("Pan", name="PanLeft", pos=(-LANE_X, PAN_Y, PAN_Z))
    chef = O("Chef", pos=(0, 0, -1.2), children=[
        O("Shadow", pos=(0, 0.02, 0.2), comps=[MR("disc", [1.25, 0.02, 32], "ShadowBlob")]),
        O("Legs", pos=(0, 0.55, 0), comps=[MR("capsule", [0.55, 1.4, 14], "ChefDark")]),
        O("Body", pos=(0, 1.75, 0), scale=(1.0, 1.0, 0.85), comps=[MR("capsule", [0.85, 2.2, 16], "ChefCoat")]),
        O("Apron", pos=(0, 1.55, 0.62), comps=[MR("roundedBox", [1.1, 1.3, 0.1, 0.05, 1], "ChefApron")]),
        O("Head", pos=(0, 3.25, 0), comps=[MR("sphere", [0.6, 14, 28], "ChefSkin")]),
        O("HatBand", pos=(0, 3.72, 0), comps=[MR("cylinder", [0.55, 0.3, 24], "ChefCoat")]),
        O("Hat", pos=(0, 4.1, 0), scale=(1.0, 0.8, 1.0), comps=[MR("sphere", [0.72, 12, 24], "ChefCoat")]),
        O("ArmLeft", pos=(-1.05, 1.95, 0.85), rot=(118, -14, 0), comps=[MR("capsule", [0.24, 2.0, 12], "ChefCoat")]),
        O("ArmRight", pos=(1.05, 1.95, 0.85), rot=(118, 14, 0), comps=[MR("capsule", [0.24, 2.0, 12], "ChefCoat")]),
    ])
    player = O("Player", children=[chef, holder, pan_r, pan_l])
    return player, pan_r, pan_l, right_templates, left_templates


def pan_override(templates, needle, heat, side):
    return [OV(fields={"PanScript": {"rawMealList": [R(t) for t in templates], "needle": R(needle),
                                     "panHeat": float(heat)}}),
            OV("FireProbe", pos=(0, 7.5 - 7.0 * heat / GAME_CONFIG["panMaxHeat"], 0)),
            OV("Handle", pos=(1.55 * side, 0.16, 0))]


def build_level_scene(name):
    look = LOOKS[name]
    Doc.current = Doc()
    objs = []
    # framework start-up order: hub, save system, analytics, dependency-free singletons, level manager,
    # canvas controller and level labels, loader
    objs.append(O("GameFlowActions", comps=[C("GameFlowActions")]))
    objs.append(O("SaveSystem", comps=[C("SaveSystem", {"resetSaveFile": False})]))
    objs.append(O("AnalyticsManager", comps=[C("AnalyticsManager")]))
    objs.append(O("Haptic", comps=[C("Haptic")]))
    objs.append(O("GameConfigBehaviour", comps=[C("GameConfigBehaviour", {
        "cfg": "records/GameConfig.json", "runnerTouchCfg": "records/RunnerTouchConfig.json"})]))
    objs.append(O("TestActions", comps=[C("TestActions")]))
    objs.append(O("SettingsManager", comps=[C("SettingsManager")]))
    objs.append(O("TouchControl", comps=[C("TouchControl")]))
    creator = C("LevelCreator", cid=True)
    lm = O("LevelManager", comps=[creator])
    lm["components"].append(C("LevelManager", {
        "testMode": False, "levelCreator": R(lm, comp=creator), "levelType": "LevelType_1",
        "allLevels": ["records/Layout%d.json" % i for i in ALL_LEVELS],
        "repeatLevels": ["records/Layout%d.json" % i for i in REPEAT_LEVELS]}))
    objs.append(lm)
    level_ui = O("LevelUI")
    objs.append(level_ui)
    loader = O("LevelLoader", comps=[C("LevelLoader", {
        "preventLoadOnAwake": True, "sceneNames": "records/SceneNames.json",
        "sceneActiveStatus": "records/SceneActive.json"})])
    objs.append(loader)
    gm = O("GameManager")
    objs.append(gm)

    # cameras: the main camera driven by the virtual cameras, the orthographic camera for swipes
    main_cam = O("Main Camera", tag="MainCamera", pos=RUN_CAMERA_OFFSET, rot=RUN_CAMERA_ANGLES, comps=[C("Camera", {
        "orthographic": False, "fieldOfView": 58.0, "nearClip": 0.3, "farClip": 700.0, "depth": 0,
        "cullingMask": MAIN_CAMERA_MASK,
        "clearColor": look["sky"]})])
    ortho = O("OrtoCam", pos=(0, 0, -30), comps=[C("Camera", {
        "orthographic": True, "orthographicSize": 5.0, "depth": -10, "cullingMask": 0, "clearColor": look["sky"]})])
    player, pan_r, pan_l, right_t, left_t = build_player(look)
    run_cam = O("RunCamera", pos=RUN_CAMERA_OFFSET, rot=RUN_CAMERA_ANGLES, comps=[
        C("VirtualCamera", {"priority": 10, "follow": R(player), "followOffset": vec(RUN_CAMERA_OFFSET)}),
        C("CameraShake"),
    ])
    objs += [main_cam, ortho, run_cam]

    # the world: background floor (level-based material), start platform (shared-colour holder), layouts
    bg = O("Background", pos=(0, -0.6, 600), comps=[MR("plane", [600, 1400], look["backgrounds"][0])])
    bg["components"].append(C("BackgroundColorChange", {"levelCountToChangeColor": look["bg_every"], "mr": R(bg),
                                                      "bgMaterials": look["backgrounds"]}))
    start_pad = track_pieces("StartPad", -30.0, 0.0, look["track"])
    holder = start_pad["children"][0]
    start_pad["components"] = [C("SharedMaterialColorChanger", {"sharedMaterialHolder": R(holder),
                                                                 "colors": look["colors"]})]
    objs += [bg, start_pad, player]
    layouts = []
    plans = []
    for i in range(len(LAYOUT_PLANS)):
        root, events = build_layout(i, look["theme"])
        layouts.append(root)
        plans.append(events)
    objs.append(O("Levels", children=layouts))

    canvases, u = build_ui(gm, look)
    gear, settings_canvas = build_settings(level_ui)
    pause_button, pause_canvas = build_pause(level_ui)
    u["top_bar"]["children"] += [gear, pause_button]
    objs += canvases + [settings_canvas, pause_canvas]
    objs.append(build_meal_pictures())
    objs += build_sound_objects()
    haptics = build_haptics_object()
    objs.append(haptics)
    objs.append(O("DeveloperTools", comps=[
        C("TestControlBehaviour"),
        C("ScreenshotTaker", {"ssKey": "Escape", "Resolutions": [[1080.0, 1920.0], [1242.0, 2688.0], [1284.0, 2778.0]]}),
    ]))

    # the touch surface: the run controller and the drag component (which raises level-started)
    drag_holder = u["in_game"]
    drag_holder["components"].append(C("TouchControlRunnerDrag"))
    u["touch"]["components"][0]["fields"] = {
        "onPress": OPS((gm, "GameManager", "TouchDown"), (drag_holder, "TouchControlRunnerDrag", "TouchDown")),
        "onRelease": OPS((gm, "GameManager", "TouchUp"), (drag_holder, "TouchControlRunnerDrag", "TouchUp")),
    }
    u["next_button"]["components"][1]["fields"]["onClick"] = OPS((level_ui, "LevelCanvasManager", "LoadNextLevel"))
    u["retry"]["components"][1]["fields"]["onClick"] = OPS((level_ui, "LevelCanvasManager", "RestartLevel"))
    level_ui["components"] = [
        C("LevelCanvasManager", {"inGameCanvas": R(u["in_game"]), "levelStartCanvas": R(u["start"]),
                                 "levelWinCanvasList": [R(u["win"])], "levelFailedCanvas": R(u["fail"]),
                                 "particleDelay": 1.0, "endScreenDelay": 1.0,
                                 "victorySound": VICTORY_SOUND, "defeatSound": DEFEAT_SOUND,
                                 "resultMusic": RESULT_MUSIC}),
        C("SettingsPanel", {"panel": R(settings_canvas)}),
        C("PauseMenu", {"pauseButton": R(pause_button), "panel": R(pause_canvas)}),
        C("LevelTextUI", {"textPrefix": "Level ",
                          "currentLevelTexts": [R(u["level_label"]), R(u["win_level"])],
                          "currentLevelNumberOnlyTexts": [R(u["cur_num"])],
                          "nextLevelNumberOnlyTexts": [R(u["next_num"])]}),
    ]
    bind_button_taps(objs, haptics)
    pan_r["overrides"] = pan_override(right_t, u["pan_r_needle"], 35.0, 1)
    pan_l["overrides"] = pan_override(left_t, u["pan_l_needle"], 25.0, -1)

    gm["components"] = [C("GameManager", {
        "OrtoCam": R(ortho), "playerParent": R(player), "touchImage": R(u["touch"]),
        "sliderImage": R(u["slider_hint"]), "tutorialText": R(u["tutorial_text"]),
        "panRight": R(pan_r), "panLeft": R(pan_l), "cpiScene": False, "currentMealType": "steak",
        "finalMealCount": 0, "levelList": [R(l) for l in layouts],
        "mealStatusText": R(u["status_text"]),
        "mealPositiveCookingTextColor": GOOD, "mealNegativeCookingTextColor": BAD,
        "mealHeatNeedle": R(u["meal_needle"]), "mealHeatStatusPanel": R(u["meal_gauge"]),
        "panRightHeatPanel": R(u["pan_r_gauge"]), "panLeftHeatPanel": R(u["pan_l_gauge"]),
        "bonusMealCountText": R(u["bonus_text"]),
        "upgradeBar": R(u["upgrade_bar"]),
        "incomeUpgradeButton": R(u["inc_btn"]), "incomeUpgradeButtonClicker": R(u["inc_btn"]),
        "incomeImage": R(u["inc_icon"]), "incomeUpgradeLevelText": R(u["inc_lvl"]),
        "incomeUpgradeCostText": R(u["inc_cost"]),
        "bonusUpgradeButton": R(u["bon_btn"]), "bonusUpgradeButtonClicker": R(u["bon_btn"]),
        "bonusImage": R(u["bon_icon"]), "bonusUpgradeLevelText": R(u["bon_lvl"]),
        "bonusUpgradeCostText": R(u["bon_cost"]),
        "incomeBackColored": "button", "incomeBackGray": "button_gray",
        "incomeImageColored": "coin", "incomeImageGray": "coin_gray",
        "bonusBackColored": "button", "bonusBackGray": "button_gray",
        "bonusImageColored": "bonusmeal", "bonusImageGray": "bonusmeal_gray",
        "moneyBarUI": R(u["money_bar"]), "moneyInstantiateRefUI": R(u["money_icon"]),
        "moneyInstantiateTargetUI": R(u["money_target"]), "moneyBarTextUI": R(u["money_text"]),
        "servingMealStatusText": R(u["serving_status"]), "servingMealMoneyValueText": R(u["serving_money"]),
        "mealProgressionInfoList": progression_entries(),
        "WinPanel": R(u["win_panel"]), "nextButton": R(u["next_button"]),
        "progressionImage": R(u["fillable"]), "progressionImageBackground": R(u["ghost"]),
        "progressionText": R(u["percent"]), "newMealText": R(u["banner"]), "mealNameText": R(u["meal_name"]),
        "levelEarningsText": R(u["win_earned"]), "walletResultText": R(u["win_wallet"]),
        "resultTitleText": R(u["win_title"]), "resultTitles": ["SERVED!", "TASTY!", "DELICIOUS!"],
        "resultStars": [R(s) for s in u["win_stars"]], "starEarnedPicture": "star", "starMissedPicture": "star_gray",
    })]
    return {"objects": objs}, plans


def build_loader_scene():
    Doc.current = Doc()
    return {"objects": [
        O("GameFlowActions", comps=[C("GameFlowActions")]),
        O("SaveSystem", comps=[C("SaveSystem")]),
        O("LevelLoader", comps=[C("LevelLoader", {
            "preventLoadOnAwake": False, "sceneNames": "records/SceneNames.json",
            "sceneActiveStatus": "records/SceneActive.json"})]),
        O("Main Camera", tag="MainCamera", comps=[C("Camera", {"clearColor": col("#FF8A1F")})]),
    ]}

# ---------------------------------------------------------------------------------------------------------
# Records.


def build_records():
    recs = {
        "GameConfig": {"type": "GameConfig", "fields": GAME_CONFIG},
        "RunnerTouchConfig": {"type": "RunnerTouchConfig", "fields": RUNNER_TOUCH},
        "SceneNames": {"type": "StringList", "fields": {"items": ["Level1", "Level2"]}},
        "SceneActive": {"type": "BooleanList", "fields": {"items": [True, True]}},
    }
    for i in range(len(LAYOUT_PLANS)):
        recs["Layout%d" % i] = {"type": "LevelType1", "fields": {"levelIndex": i}}
    for k, v in COLOR_LISTS.items():
        recs[k] = {"type": "ColorList", "fields": {"items": v}}
    return recs

# ---------------------------------------------------------------------------------------------------------
# Self-checks of the content contract the game relies on (the validator checks them again).


def check_meal_kinds():
    """The content's meal kinds are the game's, in the same order (SKILLET_MEAL_KINDS in MealType.h)."""
    with open(MEAL_TYPE_HEADER, encoding="utf-8") as f:
        text = f.read()
    start = text.index("#define SKILLET_MEAL_KINDS(X)")
    body = text[start:text.index("\n\n", start)]
    game = re.findall(r"X\((\w+)\)", body.split("\n", 1)[1])
    if game != MEALS:
        raise SystemExit("meal kinds differ: the game (game/run/MealType.h) has %s, the generator %s" % (game, MEALS))


def check_contract(records, plans):
    cfg = GAME_CONFIG
    assert cfg["panMaxHeat"] > 0 and cfg["mealMaxValue"] > 0
    bands = [cfg["rawMealHeatRange"], cfg["cookedMealHeatRange"], cfg["burntMealHeatRange"]]
    for lo, hi in bands:
        assert lo <= hi
    assert bands[0][1] <= bands[1][0] and bands[1][1] <= bands[2][0]
    names = records["SceneNames"]["fields"]["items"]
    active = records["SceneActive"]["fields"]["items"]
    assert len(names) == len(active) and any(active)
    seen_inactive = False
    for a in active:
        seen_inactive |= not a
        assert not (a and seen_inactive), "active scenes first"
    assert len(ALL_LEVELS) >= 12 and len(REPEAT_LEVELS) >= 6
    assert all(0 <= i < len(LAYOUT_PLANS) for i in ALL_LEVELS + REPEAT_LEVELS)
    assert len(GRADIENT) >= 2 and len(chef_colors()) == board_tiers()
    assert board_tiers() * CHEF_EVERY >= 30
    for events in plans:
        for z, kind, data in events:
            if kind == "gate":
                assert all(-100 <= v <= 100 for v in data)
    assert len(progression_entries()) == len(MEALS)

# ---------------------------------------------------------------------------------------------------------
# Economy table (--economy): what a decent player earns, buys and reaches on the board over a career of
# 1,000 levels, and the board that holds it.

ECONOMY_LEVELS = 1000
NEW_HIGH_EVERY = 50            # the longest run of levels the model may go without a new high score
# The upgrades' top levels, as the game keeps them (game/run/GameKeys.h): no purchase past them.
MAX_INCOME_LEVEL = 100
MAX_BONUS_LEVEL = 40


def layout_of_level(n):
    """Layout index of level n (1-based): the list of every level, then the repeat list round and round."""
    return ALL_LEVELS[n - 1] if n <= len(ALL_LEVELS) else REPEAT_LEVELS[(n - 1) % len(REPEAT_LEVELS)]


# The shape of the income formula (mealPrices in game/run/CookingRules.cpp): each income level adds
# INCOME_STEEP_STEP to the cooked price up to INCOME_STEEP_LEVELS, then 1 a level. The prices themselves come
# from GAME_CONFIG, the dict written as the tuning record; MEAL_PRICES_FIXTURE pins the two languages together.
INCOME_STEEP_LEVELS = 20
INCOME_STEEP_STEP = 2
MEAL_PRICES_FIXTURE = os.path.join(REPO, "tests", "game", "run", "fixtures", "meal_prices.json")
MEAL_PRICES_LEVELS = [1, 2, 19, 20, 21, 22, 50, MAX_INCOME_LEVEL]


def meal_pay(inc, cfg=GAME_CONFIG):
    """Money of a cooked meal at income level inc, from the tuning record's cooked price."""
    steep = INCOME_STEEP_STEP * (min(inc, INCOME_STEEP_LEVELS) - 1)
    return cfg["mealGoodCookedMoneyValue"] + steep + max(inc - INCOME_STEEP_LEVELS, 0)


def meal_prices_fixture(cfg=GAME_CONFIG):
    """The prices the game's mealPrices must give on the bundled tuning record (its test reads this file)."""
    rows = [{"incomeLevel": n, "cooked": meal_pay(n, cfg), "bad": cfg["mealBadCookedMoneyValue"]}
            for n in MEAL_PRICES_LEVELS]
    return json.dumps({"record": "records/GameConfig.json", "prices": rows}, indent=1) + "\n"


def richest_level():
    """The most money one level can pay: both upgrades at their top level, every meal of the layout with the
    most deposits cooked and every bonus meal kept."""
    deposits = max(len(p["segments"]) for p in LAYOUT_PLANS)
    meals = deposits + MAX_BONUS_LEVEL + GAME_CONFIG["bonusMealFirstCount"] - 1
    return meals * meal_pay(MAX_INCOME_LEVEL)


def stack_top(collected):
    """World height of the top piece of the money stack of a level that collected `collected` units."""
    return MONEY_FOOT[1] + MONEY_PIECE_SPACING * (collected // MONEY_PIECE_UNITS - 1)


def _rows_of(tiers):
    """(chef, tier, pieces, local y, world bottom) of every row of a board of `tiers` tiers, bottom first, as
    the game lays them out: a row stands on the one below it, the first centred at local y -0.4."""
    out, bottom = [], BOARD_Y - 0.4 - ROW_HEIGHT / 2
    for t in range(tiers):
        pieces = tier_pieces(t)
        h = pieces * MONEY_PIECE_SPACING
        for i in range(CHEF_EVERY + 1):
            out.append((i == CHEF_EVERY, t, pieces, round(bottom + h / 2 - BOARD_Y, 4), bottom))
            bottom += h
    return out


def board_tiers():
    """Tiers enough that the richest level's stack stops below the top tier (one tier to spare)."""
    t = 1
    while _rows_of(t)[-(CHEF_EVERY + 1)][4] <= stack_top(richest_level()):
        t += 1
    return t


def board_rows():
    return _rows_of(board_tiers())


def board_height():
    return sum(r[2] * MONEY_PIECE_SPACING for r in board_rows())


def chef_colors():
    """Gold to red over the named tiers, then the legends' deepening red."""
    named = ["#FFD23A", "#FFC83A", "#FFBC3A", "#FFB03A", "#FFA23A", "#FF943A", "#FF863A", "#FF783A", "#FF6A3A",
             "#FF5C3A"]
    legends = ["#F0506E", "#E0467E", "#CC3F8E", "#B53B9C", "#9C3AA8"]
    return [col(named[t] if t < len(named) else legends[(t - len(named)) % len(legends)])
            for t in range(board_tiers())]


def board_slot(collected):
    """Board row (score and chef rows counted in stacking order from 0) that the money stack of a level that
    collected `collected` units reaches: the row whose collider spans the top piece's height. None when no
    piece rises."""
    if collected // MONEY_PIECE_UNITS <= 0:
        return None
    top = stack_top(collected)
    slot = None
    for b, r in enumerate(board_rows()):
        if r[4] <= top:
            slot = b
    return slot


def score_index(slot):
    """scoreList index of a board slot, or None for a chef-level row."""
    if (slot + 1) % (CHEF_EVERY + 1) == 0:
        return None
    return slot - (slot + 1) // (CHEF_EVERY + 1)


def economy(levels=ECONOMY_LEVELS):
    """A decent player, as the autoplayer plays: every deposit served cooked, every bonus meal kept from the
    fork hands, on each start screen from the second level on the cheaper affordable upgrade bought (one a
    level, none past its top level). Rows: (level, layout, bought, earned, wallet, income level, bonus level,
    board slot, score row or None for a chef row, new high score, unlocked meal)."""
    cfg = GAME_CONFIG
    money, inc, bon, progress, meal, best = 0, 1, 1, 0.0, 0, 0
    rows = []
    for n in range(1, levels + 1):
        bought = "-"
        if n > 1:
            costs = []
            if inc < MAX_INCOME_LEVEL:
                costs.append((cfg["incomeFirstUpgradeCost"] + cfg["incomeUpgradeCostChange"] * (inc - 1), inc, "income"))
            if bon < MAX_BONUS_LEVEL:
                costs.append((cfg["bonusFirstUpgradeCost"] + cfg["bonusUpgradeCostChange"] * (bon - 1), bon, "bonus"))
            affordable = [c for c in costs if money >= c[0]]
            if affordable:
                cost, _, bought = min(affordable)
                money -= cost
                if bought == "income":
                    inc += 1
                else:
                    bon += 1
        layout = layout_of_level(n)
        plan = LAYOUT_PLANS[layout]
        meals = len(plan["segments"]) + bon + cfg["bonusMealFirstCount"] - 1
        earned = meals * meal_pay(inc)
        money += earned
        progress += cfg["progressionAddValue"] if meal else cfg["progressionAddValueForFirstMeal"]
        unlocked = ""
        if progress >= 100:
            progress, meal = 0.0, meal + 1
            unlocked = MEAL_NAMES[meal % len(MEALS)]
        slot = board_slot(earned)
        score = score_index(slot) if slot is not None else None
        new_high = score is not None and score > best
        if new_high:
            best = score
        rows.append((n, layout, bought, earned, money, inc, bon, slot, score, new_high, unlocked))
    return rows


def check_economy(rows):
    """The board holds every level: no stack of the table, nor that of the richest level the game can pay, reaches
    the board's top row; and the high score moves on at least once in every NEW_HIGH_EVERY levels."""
    slots = len(board_rows())
    for r in rows:
        assert r[7] is None or r[7] < slots - 1, "level %d reaches the board's top row" % r[0]
    assert board_slot(richest_level()) < slots - 1, "the richest level reaches the board's top row"
    for first in range(1, len(rows) + 1, NEW_HIGH_EVERY):
        block = [r for r in rows if first <= r[0] < first + NEW_HIGH_EVERY]
        assert any(r[9] for r in block), "no new high score in levels %d..%d" % (first, first + NEW_HIGH_EVERY - 1)


def economy_markdown(rows, every=25):
    """The table of docs/content.md: level 1 and every `every`th level, with the high score so far and the new
    high scores since the row before."""
    out = ["| level | layout | bought | earned | wallet | income | bonus | score row | high score | new highs |",
           "|---|---|---|---|---|---|---|---|---|---|"]
    best, news = 0, 0
    for r in rows:
        if r[9]:
            best, news = r[8], news + 1
        if r[0] % every and r[0] != 1:
            continue
        score = "chef row" if r[8] is None else str(r[8])
        out.append("| %d | %d | %s | %d | %d | %d | %d | %s | %d | %d |" % (
            r[0], r[1], r[2], r[3], r[4], r[5], r[6], score, best, news))
        news = 0
    return "\n".join(out)

# ---------------------------------------------------------------------------------------------------------


def write_json(path, data, out):
    text = json.dumps(data, indent=1, ensure_ascii=False) + "\n"
    out[os.path.relpath(path, CONTENT)] = text


def generate():
    out = {}
    write_json(os.path.join(CONTENT, "materials.json"), build_materials(), out)
    write_json(os.path.join(CONTENT, "scenes.json"), ["Loader", "Level1", "Level2"], out)
    templates = build_meal_templates()
    templates["Pan"] = build_pan()
    templates["Door"] = build_door()
    templates["DepositArea"] = build_deposit_area()
    templates["NewMealTrigger"] = build_new_meal_trigger()
    templates["FinishLine"] = build_finish_line()
    templates["ForkHand"] = build_fork_hand()
    for b, (chef, _, pieces, _, _) in enumerate(board_rows()):
        name = row_template(chef, pieces, b + 1 >= 100)
        if name not in templates:
            templates[name] = build_score_row(chef, pieces, b + 1 >= 100)
    templates["Diner"] = build_diner()
    templates["FinalArea"], _ = build_final_area()
    for name, t in sorted(templates.items()):
        write_json(os.path.join(CONTENT, "templates", name + ".json"), t, out)
    write_json(os.path.join(CONTENT, "scenes", "Loader.json"), build_loader_scene(), out)
    plans = None
    for scene in ("Level1", "Level2"):
        data, plans = build_level_scene(scene)
        write_json(os.path.join(CONTENT, "scenes", scene + ".json"), data, out)
    records = build_records()
    for name, r in sorted(records.items()):
        write_json(os.path.join(CONTENT, "records", name + ".json"), r, out)
    check_meal_kinds()
    check_contract(records, plans)
    check_economy(economy())
    check_sounds()
    check_haptics()
    return out


def main(argv):
    if "--economy" in argv:
        rows = economy()
        if "--markdown" in argv:
            print(economy_markdown(rows))
            return 0
        print("level layout bought  earned wallet income bonus  slot score  new unlocks")
        for r in rows:
            print("%5d %6d %-7s %6d %6d %6d %5d %5s %5s %4s %s" % (
                r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], "chef" if r[8] is None else r[8],
                "new" if r[9] else "", r[10]))
        return 0
    out = generate()
    fixture = meal_prices_fixture()
    if "--check" in argv:
        stale = []
        if not os.path.exists(MEAL_PRICES_FIXTURE) or open(MEAL_PRICES_FIXTURE, encoding="utf-8").read() != fixture:
            stale_fixture = True
            print(os.path.relpath(MEAL_PRICES_FIXTURE, REPO) + " is out of date")
        else:
            stale_fixture = False
        for rel, text in out.items():
            path = os.path.join(CONTENT, rel)
            if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
                stale.append(rel)
        for sub in ("scenes", "templates", "records"):
            for f in sorted(os.listdir(os.path.join(CONTENT, sub))):
                if os.path.join(sub, f) not in out:
                    stale.append(os.path.join(sub, f) + " (not written by the generator)")
        for s in stale:
            print("content/" + s + " is out of date")
        return 1 if stale or stale_fixture else 0
    for sub in ("scenes", "templates", "records"):
        d = os.path.join(CONTENT, sub)
        os.makedirs(d, exist_ok=True)
        for f in os.listdir(d):
            if f.endswith(".json") and os.path.join(sub, f) not in out:
                os.remove(os.path.join(d, f))
    for rel, text in sorted(out.items()):
        path = os.path.join(CONTENT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    with open(MEAL_PRICES_FIXTURE, "w", encoding="utf-8") as f:
        f.write(fixture)
    print("wrote %d files under content/ and %s" % (len(out), os.path.relpath(MEAL_PRICES_FIXTURE, REPO)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
