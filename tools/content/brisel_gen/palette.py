"""The colours of the game, in one place so that every image agrees."""

# The one block colour: warm amber running into orange.
BLOCK_TOP = (255, 196, 72)
BLOCK_BOTTOM = (244, 118, 28)
BLOCK_LIGHT = (255, 244, 205)
BLOCK_DARK = (150, 62, 8)

# The cross cell of the gem board: violet, so that it never reads as an ordinary block.
CROSS_TOP = (214, 120, 255)
CROSS_BOTTOM = (118, 52, 226)
CROSS_LIGHT = (250, 226, 255)
CROSS_DARK = (64, 18, 130)

# Board grounds and panels.
GROUND = (42, 50, 67)
GROUND_HEX = (40, 54, 72)
BOARD_PANEL = (22, 27, 37)
CLASSIC_BG = (39, 39, 41)  # the classic board's layer colour: the background fades into it
HEX_BG = (32, 42, 54)  # the hexagonal board's layer colour
# The menu's background: a glow above the middle fading into a dark edge.
MENU_GLOW = (52, 70, 104)
MENU_EDGE = (20, 26, 40)

# The score pop-up: cool and outlined, so that it reads over the warm blocks and the dark board.
POPUP_TOP = (255, 255, 255)
POPUP_BOTTOM = (214, 240, 255)
POPUP_OUTLINE = (16, 30, 62)
POPUP_HALO = (4, 8, 20, 200)

# Interface.
INK = (250, 246, 238)
INK_DIM = (168, 178, 198)
PANEL_TOP = (54, 64, 86)
PANEL_BOTTOM = (36, 43, 60)
PANEL_RIM = (92, 106, 138)
ACCENT = (255, 170, 50)  # buttons that move the game on
ACCENT_DARK = (214, 104, 18)
TEAL = (64, 200, 190)
TEAL_DARK = (26, 132, 140)
GREY_BTN = (112, 122, 144)
GREY_BTN_DARK = (70, 78, 98)
GOLD = (255, 214, 92)
