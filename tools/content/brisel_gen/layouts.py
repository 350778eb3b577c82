"""The screen layouts, authored for 720 x 1280 design units (y up, origin bottom left)."""

FULL = [720, 1280]


def node(kind, name="", pos=(0, 0), children=None, **keys):
    n = {"type": kind}
    if name:
        n["name"] = name
    n["position"] = [pos[0], pos[1]]
    n.update(keys)
    if children:
        n["children"] = children
    return n


def sprite(image, pos, name="", **keys):
    return node("Sprite", name, pos, image=image, **keys)


def image_view(name, image, pos, **keys):
    return node("ImageView", name, pos, image=image, **keys)


def button(name, normal, pos, pressed="", **keys):
    return node("Button", name, pos, normal=normal, pressed=pressed, disabled="", **keys)


def atlas(name, char_map, item_w, item_h, pos, text="0", **keys):
    return node("TextAtlas", name, pos, charMap=char_map, itemWidth=item_w, itemHeight=item_h,
                startChar="0", text=text, **keys)


def layout(size, children):
    return {"format": "brisel-layout", "version": 1, "size": list(size),
            "root": {"type": "Node", "name": "root", "children": children}}


def start(title_height):
    return layout(FULL, [
        sprite("menu_bg.jpg", (360, 640)),
        # The title keeps its distance from the top edge: the menu lowers it by 140 on screens
        # that are not tall, so it is authored for the tall case, just under the layout's top.
        image_view("Image_3", "title.png", (360, 1272 - title_height / 2)),
        image_view("Image_mode", "modewz01.png", (360, 800)),
        button("btnMode0", "modebutton01_c.png", (156, 630), "modebutton01_c.png"),
        button("btnMode1", "modebutton02_n.png", (360, 630), "modebutton02_n.png"),
        button("btnMode2", "modebutton03_n.png", (564, 630), "modebutton03_n.png"),
        button("btnPlay", "btn_play.png", (360, 390)),
        button("btnRate", "btn_rate.png", (240, 196)),
        sprite("txt_rate.png", (240, 122)),
        button("btnRank", "btn_howto.png", (480, 196)),
        sprite("txt_howto.png", (480, 122)),
    ])


BEST_CROWN_X = 88  # the crown's centre in the score panel


def game():
    # The board's top edge is at layout y 1087 (square) or 1041 (hexagon); everything here
    # sits above it, the buttons near the top corners.
    return layout(FULL, [
        button("btnreplay", "btn_menu.png", (64, 1214)),
        button("btnprev", "btn_pause.png", (656, 1214)),
        # The panel's body is x 20..360, y 24..156 of its 380 x 172 image. The best score
        # grows to the right from just past the crown, so that eight digits (192 units) still
        # fit on the body and never reach back over the crown.
        image_view("rank", "rank_panel.png", (360, 1184), children=[
            atlas("curScore", "num_score.png", 40, 56, (190, 104)),
            sprite("icon_crown.png", (BEST_CROWN_X, 44), name="crown"),
            atlas("maxScore_dongri", "num_best.png", 24, 32, (BEST_CROWN_X + 26, 44),
                  anchor=[0, 0.5]),
        ]),
    ])


def pause():
    return layout(FULL, [
        sprite("panel_big.png", (360, 640)),
        sprite("txt_paused.png", (360, 940)),
        button("btnPlay", "btn_resume.png", (360, 800)),
        button("btnReplay", "btn_restart.png", (360, 672)),
        button("btnMain", "btn_home.png", (360, 544)),
        button("btnMusic", "yybuttoon_02.png", (280, 390), "yybuttoon_02.png"),
        button("Button_4", "yxbuttoon_02.png", (440, 390), "yxbuttoon_02.png"),
    ])


def over():
    return layout(FULL, [
        sprite("panel_big.png", (360, 640)),
        sprite("txt_gameover.png", (360, 960)),
        sprite("txt_score.png", (360, 880)),
        atlas("curScore", "num_big.png", 56, 76, (360, 816)),
        sprite("icon_crown.png", (360, 740)),
        sprite("txt_best.png", (360, 708)),
        atlas("maxScore", "num_best.png", 24, 32, (360, 670)),
        button("btnplay", "btn_again.png", (360, 560)),
        button("btnhome", "btn_home_round.png", (210, 420)),
        button("btnrank", "btn_leader.png", (360, 420)),
        button("btnshare", "btn_share.png", (510, 420)),
        button("music", "yybuttoon_02.png", (290, 300), "yybuttoon_02.png"),
        button("sound", "yxbuttoon_02.png", (430, 300), "yxbuttoon_02.png"),
    ])


RATE_SIZE = (600, 520)


def rate():
    w, h = RATE_SIZE
    return layout(RATE_SIZE, [
        sprite("rate_panel.png", (w / 2, h / 2)),
        sprite("rate_stars.png", (w / 2, 420)),
        sprite("rate_question.png", (w / 2, 278)),
        button("_no", "btn_rate_no.png", (160, 104)),
        button("_yes", "btn_rate_yes.png", (440, 104)),
    ])


def desc():
    # Full screen, so that the close button can be pinned to the window's right edge.
    return layout(FULL, [
        image_view("Image_1", "desc_howto.png", (360, 640)),
        button("Button_1", "btn_close.png", (652, 1094)),
    ])


EXIT_SIZE = (560, 380)


def exit_prompt():
    """The desktop's answer to the back key on the menu: leave, or keep playing."""
    w, h = EXIT_SIZE
    return layout(EXIT_SIZE, [
        sprite("exit_panel.png", (w / 2, h / 2)),
        sprite("exit_question.png", (w / 2, 262)),
        button("btnExitNo", "btn_exit_no.png", (w / 2 - 122, 104)),
        button("btnExitYes", "btn_exit_yes.png", (w / 2 + 122, 104)),
    ])


LEADERS_SIZE = (560, 520)


def leaders():
    """The desktop's leaderboard: the best score of each board."""
    w, h = LEADERS_SIZE
    rows = []
    for i, name in enumerate(("bestClassic", "bestGem", "bestHex")):
        y = 330 - 92 * i
        rows += [sprite("txt_leader_mode%d.png" % (i + 1), (170, y)),
                 atlas(name, "num_best.png", 24, 32, (400, y))]
    return layout(LEADERS_SIZE, [
        sprite("leaders_panel.png", (w / 2, h / 2)),
        sprite("txt_leaders.png", (w / 2, 436)),
        *rows,
        button("btnLeadersClose", "btn_close.png", (w - 62, h - 62)),
    ])


LAYOUTS = {"start.csb": None, "game.csb": game, "pause.csb": pause, "over.csb": over,
           "rate.csb": rate, "desc.csb": desc, "exit.csb": exit_prompt, "leaders.csb": leaders}
FOLDER = {"start.csb": "gameui", "game.csb": "gameui", "pause.csb": "gameui", "over.csb": "gameui",
          "rate.csb": "rate", "desc.csb": "gameui", "exit.csb": "gameui",
          "leaders.csb": "gameui"}


def generate(pack):
    title = max(pack.images[f + "/title.png"].height for f in ("ui_en", "ui_cn"))
    for name, build in LAYOUTS.items():
        pack.json(FOLDER[name], name, build() if build else start(title))
