"""What the desktop program shows in the place of the phone's own dialogs: the exit prompt, the
best-scores panel and the short notes (toasts) after sharing or a link that does not open."""
from . import draw as d
from . import palette as P
from . import ui_kit as K
from .screens import LANG_FOLDER, SECONDARY
from .texts import t

EXIT_PANEL = (520, 340)
LEADERS_PANEL = (520, 480)


def toast(label, lang):
    """White text on a dark, slightly see-through pill, as wide as the text needs."""
    txt = K.caption(label, lang, 30 if lang == "en" else 28, P.INK, shadow=False, pad=4)
    w, h = min(txt.width + 64, 660), 76
    img = d.new(w + 16, h + 16)
    mask = d.rrect_mask(w + 16, h + 16, (8, 6, w + 8, h + 6), h / 2)
    d.over(img, d.shadow(mask, (0, 0, 0), 8, (0, 4), 0.5))
    d.over(img, d.with_alpha(d.fill(mask, d.solid(w + 16, h + 16, (20, 24, 34))), 0.92))
    d.over(img, d.with_alpha(d.fill(d.inner_edge(mask, 2), P.PANEL_RIM), 0.6))
    txt = d.fit_width(txt, w - 48)
    d.over(img, txt, ((w + 16 - txt.width) / 2, 6 + (h - txt.height) / 2))
    return img


def generate(pack):
    pack.png("gameui", "exit_panel.png", K.panel(*EXIT_PANEL))
    pack.png("gameui", "leaders_panel.png", K.panel(*LEADERS_PANEL))
    for lang, folder in LANG_FOLDER.items():
        pack.png(folder, "exit_question.png", K.caption(t("exit_question", lang), lang,
                                                        40 if lang == "en" else 38, P.INK))
        # Both buttons are made at one text size, so that neither looks the lesser.
        size = 34
        pack.png(folder, "btn_exit_no.png", K.pill_button(210, 92, t("exit_no", lang), lang,
                                                          text_size=size))
        pack.png(folder, "btn_exit_yes.png", K.pill_button(210, 92, t("exit_yes", lang), lang,
                                                           *SECONDARY, text_size=size))
        pack.png(folder, "txt_leaders.png", K.caption(t("leaders_title", lang), lang, 52,
                                                      P.GOLD, P.BLOCK_BOTTOM, stroke=3,
                                                      stroke_color=(58, 26, 6)))
        for i in (1, 2, 3):
            pack.png(folder, "txt_leader_mode%d.png" % i,
                     K.caption(t("mode%d" % i, lang), lang, 36, P.INK))
        for key in ("toast_saved", "toast_unsaved", "toast_link"):
            pack.png(folder, key + ".png", toast(t(key, lang), lang))
