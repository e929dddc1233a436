#!/usr/bin/env python3
"""Validate the game's text sets in assets/texts/<Name>.json.

Usage: check_texts.py [TEXTS_DIR]   (default: assets/texts next to this repo's tools/)
Prints one line per problem and exits 1 if there is any, else prints a summary and exits 0.
"""
import json
import re
import sys
import unicodedata
from pathlib import Path

def read_list(path):
    """The words of each line of a list file, without comments and blank lines."""
    lines = []
    for line in path.read_text(encoding="utf-8").splitlines():
        words = line.split("#", 1)[0].split()
        if words:
            lines.append(words)
    return lines


def read_layout(root):
    """The set names in matching order, and the slots: {name: count}, 0 for a single text.

    Both come from the list files next to the sets, as the build reads them."""
    set_names = [words[0] for words in read_list(root / "languages.txt")]
    slots = {words[0]: int(words[1]) if len(words) > 1 else 0 for words in read_list(root / "slots.txt")}
    return set_names, slots


def set_layout(set_names, slots):
    global SET_NAMES, SINGLE_SLOTS, LIST_SLOTS, SLOT_ORDER
    SET_NAMES = set_names
    SINGLE_SLOTS = [name for name, count in slots.items() if count == 0]
    LIST_SLOTS = {name: count for name, count in slots.items() if count != 0}
    SLOT_ORDER = list(slots)


SET_NAMES, SINGLE_SLOTS, LIST_SLOTS, SLOT_ORDER = [], [], {}, []

# English only: names and subtitles of packs 3..8 when the older pack order is in force.
OLD_ORDER_FIRST = 3
OLD_ORDER_MEMBERS = ["stageOldFirst", "stageNameOld", "stageDifficultyOld"]

# English slots whose text is all capitals; translations keep capitals where the script has case.
ALL_CAPS_SLOTS = ["tutorialTitle", "options", "skip", "watch", "rateTitle", "rateButton"]

# Slots that must carry the product word.
KAVO_SLOTS = [("rateSentence", None), ("stageName", 25), ("stageName", 26)]

EN_DIFF = [
    "block 3 to 5 levels", "block 5 to 6 levels", "block 3 to 6 levels", "block 3 to 6 levels",
    "block 5 to 6 levels", "block 6 to 7 levels", "block 7 to 8 levels", "block 8 to 9 levels",
    "block 9 to 10 levels", "block 6 to 10 levels", "block 7 to 10 levels", "block 5 levels",
    "block 6 levels", "block 7 levels", "block 6 to 7 levels", "block 7 to 8 levels",
    "block 5 to 8 levels", "block 5 to 8 levels", "block 8 to 9 levels", "block 9 to 10 levels",
    "block 10 to 11 levels", "block 8 to 11 levels", "block 8 to 11 levels", "block 8 levels",
    "block 9 levels", "block 6 to 11 levels", "block 6 to 12 levels", "block 7 to 12 levels",
]

ENGLISH = {
    "tutorialTitle": "TUTORIAL",
    "tutorial": "Tutorial",
    "level": "Level",
    "options": "OPTIONS",
    "sound": "Sound",
    "music": "Music",
    "privacy": "Privacy",
    "move": "Moves",
    "hint": "Hints",
    "winTitle": "Level completed!",
    "winSentence1": "% proceeded to",
    "winSentence2": "get crown",
    "continueTitle": "Continue",
    "crownSentence": "Crown Success!",
    "rewardSentence": "Watch a video and get 3 hints for 3 minutes!",
    "skip": "SKIP",
    "watch": "WATCH",
    "newStage": "New!",
    "rateTitle": "RATE US",
    "rateSentence": "How much do you like Kavo Puzzle?",
    "rateButton": "RATE",
    "rateThanks": "Thanks a lot for rating our app!",
    "saveFailed": "Progress is not being saved",
    "tutorialSentence": [
        "Move the blocks to fill up the board.",
        "You may have extra blocks that you don't have to use.",
        "If you are stuck, use a hint to help you.",
    ],
    "stageTitle": ["Standard", "Premium"],
    "stageName": [
        "Novice", "Beginner", "Junior", "Regular", "Advanced", "Senior", "Expert", "Master",
        "Great Master", "Letter & Co", "Specialist", "5 Mania", "6 Mania", "7 Mania",
        "Scientist", "Scholar", "Rainbow A", "Rainbow B", "Champion", "Genious", "Hero",
        "Rainbow C", "Rainbow D", "8 Mania", "9 Mania", "Kavo Artist", "Kavo Creator", "Demigod",
    ],
    "stageDifficulty": EN_DIFF,
    "stageOldFirst": OLD_ORDER_FIRST,
    "stageNameOld": ["Advanced", "Senior", "Expert", "Master", "Great Master", "Regular"],
    "stageDifficultyOld": [
        "block 3 to 6 levels", "block 6 to 7 levels", "block 7 to 8 levels",
        "block 8 to 9 levels", "block 9 to 10 levels", "block 5 to 6 levels",
    ],
}

FRENCH = {
    "tutorialTitle": "TUTORIEL",
    "tutorial": "Tutoriel",
    "level": "Niveau",
    "options": "OPTIONS",
    "sound": "Son",
    "music": "Musique",
    "privacy": "Légal",
    "move": "Coups",
    "hint": "Indices",
    "winTitle": "Niveau terminé !",
    "winSentence1": "% réalisé pour",
    "winSentence2": "être couronné",
    "continueTitle": "Continuer",
    "crownSentence": "Nouvelle couronne !",
    "rewardSentence": "Voir une vidéo pour avoir 3 indices pendant 3 minutes !",
    "skip": "PASSER",
    "watch": "VOIR",
    "newStage": "Nouveau !",
    "rateTitle": "NOTEZ-NOUS",
    "rateSentence": "Comment aimez-vous Kavo Puzzle ?",
    "rateButton": "NOTER",
    "rateThanks": "Merci beaucoup d'avoir noté notre app !",
    "saveFailed": "La progression n'est pas enregistrée",
    "tutorialSentence": [
        "Déplacez les blocs pour remplir la grille.",
        "Il est possible qu'il y ait des blocs inutilisables.",
        "Si besoin d'aide, utilisez les indices.",
    ],
    "stageTitle": ["Standard", "Premium"],
    "stageName": [
        "Novice", "Débutant", "Junior", "Régulier", "Avancé", "Senior", "Expert", "Maître",
        "Grand Maître", "Lettres & Co", "Spécialiste", "5 Passion", "6 Passion", "7 Passion",
        "Scientifique", "Érudit", "Gamme A", "Gamme B", "Champion", "Génie", "Héros",
        "Gamme C", "Gamme D", "8 Passion", "9 Passion", "Kavo Artiste", "Kavo Créateur",
        "Demi-dieu",
    ],
    "stageDifficulty": [
        "niveaux de 3 à 5 blocs", "niveaux de 5 à 6 blocs", "niveaux de 3 à 6 blocs",
        "niveaux de 3 à 6 blocs", "niveaux de 5 à 6 blocs", "niveaux de 6 à 7 blocs",
        "niveaux de 7 à 8 blocs", "niveaux de 8 à 9 blocs", "niveaux de 9 à 10 blocs",
        "niveaux de 6 à 10 blocs", "niveaux de 7 à 10 blocs", "niveaux de 5 blocs",
        "niveaux de 6 blocs", "niveaux de 7 blocs", "niveaux de 6 à 7 blocs",
        "niveaux de 7 à 8 blocs", "niveaux de 5 à 8 blocs", "niveaux de 5 à 8 blocs",
        "niveaux de 8 à 9 blocs", "niveaux de 9 à 10 blocs", "niveaux de 10 à 11 blocs",
        "niveaux de 8 à 11 blocs", "niveaux de 8 à 11 blocs", "niveaux de 8 blocs",
        "niveaux de 9 blocs", "niveaux de 6 à 11 blocs", "niveaux de 6 à 12 blocs",
        "niveaux de 7 à 12 blocs",
    ],
}

EXACT = {"English": ENGLISH, "French": FRENCH}

# Arabic is stored unshaped; the game shapes it when it fills the slots.
PRESENTATION_RANGES = [(0xFB50, 0xFDFF), (0xFE70, 0xFEFF)]

# Simplified-only characters: any of these in the traditional set means simplified text leaked in.
SIMPLIFIED_ONLY = set(
    "关级戏设选继声乐隐续获应评频视块与为这个们说时会来对发现经进动过问间题还"
    "观览双图标谢户难帮满余简启战胜败条顶层区钟数导让试页长门开术艺创"
    "师专热学荣誉军种类礼贵线确认"
)

DIGITS = re.compile(r"\d+")
# Latin words a non-Latin set may keep: the product name, the pack letters A-D and common loans.
LATIN_LOANS = re.compile(r"Kavo|Puzzle|BGM|NEW|App|(?<![A-Za-z])[A-D](?![A-Za-z])")


def iter_texts(obj):
    """(label, text) for every text slot of a set."""
    for name in SINGLE_SLOTS:
        yield name, obj.get(name)
    for name in LIST_SLOTS:
        values = obj.get(name)
        if isinstance(values, list):
            for i, v in enumerate(values):
                yield f"{name}[{i}]", v


def has_cased_letters(text):
    return any(ch.lower() != ch.upper() for ch in text)


def check_set(name, path, problems):
    def fail(msg):
        problems.append(f"{name}: {msg}")

    raw = path.read_bytes()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        fail(f"not UTF-8 ({e})")
        return None
    if text.startswith("\ufeff"):
        fail("starts with a byte-order mark")
        text = text[1:]
    try:
        obj = json.loads(text)
    except json.JSONDecodeError as e:
        fail(f"does not parse ({e})")
        return None
    if not isinstance(obj, dict):
        fail("top level is not an object")
        return None

    # Member set and order: the slots in table order, English adds its older-order members.
    expected_order = SLOT_ORDER + (OLD_ORDER_MEMBERS if name == "English" else [])
    if list(obj) != expected_order:
        missing = [k for k in expected_order if k not in obj]
        extra = [k for k in obj if k not in expected_order]
        if missing or extra:
            fail(f"members differ: missing {missing}, unexpected {extra}")
        else:
            fail("members are not in slot order")

    # Canonical layout: 2-space indentation, UTF-8 characters unescaped, final newline.
    canonical = json.dumps(obj, ensure_ascii=False, indent=2) + "\n"
    if text != canonical:
        fail("layout is not the canonical 2-space JSON (re-dump with indent=2, ensure_ascii=False)")

    for slot in SINGLE_SLOTS:
        if slot in obj and not isinstance(obj[slot], str):
            fail(f"{slot} is not a string")
    for slot, length in LIST_SLOTS.items():
        v = obj.get(slot)
        if v is None:
            continue
        if not isinstance(v, list) or not all(isinstance(x, str) for x in v):
            fail(f"{slot} is not an array of strings")
        elif len(v) != length:
            fail(f"{slot} has {len(v)} entries, expected {length}")

    for label, value in iter_texts(obj):
        if not isinstance(value, str):
            continue
        if not value.strip():
            fail(f"{label} is empty")
        elif value != value.strip():
            fail(f"{label} has leading or trailing white space")
        if value != unicodedata.normalize("NFC", value):
            fail(f"{label} is not in NFC form")
        if any(unicodedata.category(ch) in ("Cc", "Cf") and ch not in "\u200c\u200d" for ch in value):
            fail(f"{label} contains control or format characters")

    if name in EXACT:
        for key, want in EXACT[name].items():
            if key in obj and obj[key] != want:
                if isinstance(want, list) and isinstance(obj[key], list):
                    for i, (got, exp) in enumerate(zip(obj[key], want)):
                        if got != exp:
                            fail(f"{key}[{i}] is {got!r}, expected {exp!r}")
                else:
                    fail(f"{key} is {obj[key]!r}, expected {want!r}")

    return obj


def check_translation_rules(name, obj, problems):
    def fail(msg):
        problems.append(f"{name}: {msg}")

    def get(slot, index=None):
        v = obj.get(slot)
        if index is not None:
            v = v[index] if isinstance(v, list) and len(v) > index else None
        return v if isinstance(v, str) else None

    # Subtitles and numbered pack names keep the English numbers, in the same order.
    for slot in ("stageDifficulty", "stageName"):
        for i, en in enumerate(ENGLISH[slot]):
            v = get(slot, i)
            if v is not None and DIGITS.findall(v) != DIGITS.findall(en):
                fail(f"{slot}[{i}] numbers {DIGITS.findall(v)} differ from English {DIGITS.findall(en)}")
    for slot in ("rewardSentence",):
        v = get(slot)
        if v is not None and sorted(DIGITS.findall(v)) != sorted(DIGITS.findall(ENGLISH[slot])):
            fail(f"{slot} numbers {DIGITS.findall(v)} differ from English")

    for slot, index in KAVO_SLOTS:
        v = get(slot, index)
        label = slot if index is None else f"{slot}[{index}]"
        if v is not None and "Kavo" not in v:
            fail(f"{label} lacks the word 'Kavo'")
    v = get("rateSentence")
    if v is not None and "Kavo Puzzle" not in v:
        fail("rateSentence lacks the product name 'Kavo Puzzle'")

    # The win line is "<number>" + winSentence1, so the percent sign comes first.
    v = get("winSentence1")
    if v is not None and not v.startswith("%"):
        fail("winSentence1 does not start with '%'")

    for slot in ALL_CAPS_SLOTS:
        v = get(slot)
        if v is not None and has_cased_letters(v) and v != v.upper():
            fail(f"{slot} {v!r} is not all capitals")

    for label, value in iter_texts(obj):
        if not isinstance(value, str):
            continue
        if name == "Arabic":
            bad = [f"U+{ord(ch):04X}" for ch in value
                   if any(lo <= ord(ch) <= hi for lo, hi in PRESENTATION_RANGES)]
            if bad:
                fail(f"{label} contains presentation forms {bad}")
        if name == "SerboCroatian" and any(0x0400 <= ord(ch) <= 0x04FF for ch in value):
            fail(f"{label} contains Cyrillic letters (Latin script expected)")
        if name == "ChineseTraditional":
            leaked = sorted(set(value) & SIMPLIFIED_ONLY)
            if leaked:
                fail(f"{label} contains simplified characters {''.join(leaked)}")

    # Each set is written in its own script: most of its letters belong to it.
    script_of = {
        "Russian": "CYRILLIC", "Bulgarian": "CYRILLIC", "Greek": "GREEK", "Arabic": "ARABIC",
        "Thai": "THAI", "Korean": "HANGUL", "Japanese": ("HIRAGANA", "KATAKANA", "CJK"),
        "ChineseSimplified": "CJK", "ChineseTraditional": "CJK",
    }
    if name in script_of:
        wanted = script_of[name]
        wanted = wanted if isinstance(wanted, tuple) else (wanted,)
        for label, value in iter_texts(obj):
            if not isinstance(value, str) or label.startswith("stageTitle"):
                continue
            letters = [ch for ch in value if ch.isalpha()]
            own = [ch for ch in letters if unicodedata.name(ch, "").startswith(wanted)]
            foreign = len(letters) - len(own)
            # Latin is allowed only for the product word, pack letters and short loans.
            allowed = sum(len(w) for w in LATIN_LOANS.findall(value))
            if foreign > allowed:
                fail(f"{label} {value!r} has letters outside its script")


def main(argv):
    root = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parents[2] / "assets" / "texts"
    problems = []
    try:
        set_layout(*read_layout(root))
    except (OSError, ValueError) as e:
        print(f"FAILED: cannot read the slot or language list in {root} ({e})")
        return 1
    # The reference texts must name every slot, so a renamed slot cannot slip past them.
    for name, exact in EXACT.items():
        unknown = [k for k in exact if k not in SLOT_ORDER and k not in OLD_ORDER_MEMBERS]
        absent = [k for k in SLOT_ORDER if k not in exact]
        if unknown or absent:
            problems.append(f"{name}: reference texts name unknown slots {unknown}, lack {absent}")
    present = sorted(p.stem for p in root.glob("*.json"))
    missing = [n for n in SET_NAMES if n not in present]
    extra = [n for n in present if n not in SET_NAMES]
    if missing:
        problems.append(f"missing sets: {missing}")
    if extra:
        problems.append(f"unexpected files: {extra}")

    sets = {}
    for name in SET_NAMES:
        path = root / f"{name}.json"
        if path.exists():
            obj = check_set(name, path, problems)
            if obj is not None:
                check_translation_rules(name, obj, problems)
                sets[name] = obj

    # A translation identical to another set is a copy-paste fault.
    seen = {}
    for name, obj in sets.items():
        key = json.dumps([obj.get(k) for k in SLOT_ORDER], ensure_ascii=False)
        if key in seen:
            problems.append(f"{name}: same texts as {seen[key]}")
        seen.setdefault(key, name)
    zh_s, zh_t = sets.get("ChineseSimplified"), sets.get("ChineseTraditional")
    if zh_s and zh_t:
        same = [k for k in ("tutorialSentence", "rewardSentence", "rateThanks") if zh_s.get(k) == zh_t.get(k)]
        if same:
            problems.append(f"ChineseTraditional: same as ChineseSimplified in {same}")

    for p in problems:
        print(p)
    if problems:
        print(f"FAILED: {len(problems)} problem(s) in {root}")
        return 1
    print(f"OK: {len(sets)} text sets in {root}, {sum(1 for _ in iter_texts(ENGLISH))} texts each")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
