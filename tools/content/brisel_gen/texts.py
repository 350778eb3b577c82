"""Every text the player reads, in English and in simplified Chinese."""

TEXTS = {
    "title": {"en": "Brisel\nPuzzle", "zh": "方块拼拼乐"},
    "subtitle": {"en": "fill a line, clear a line", "zh": "BRISEL PUZZLE"},
    "mode1": {"en": "Classic", "zh": "经典模式"},
    "mode2": {"en": "Gems", "zh": "宝石模式"},
    "mode3": {"en": "Hexagon", "zh": "六边形模式"},
    "play": {"en": "PLAY", "zh": "开始游戏"},
    "rate": {"en": "Rate us", "zh": "给个好评"},
    "howto": {"en": "How to play", "zh": "玩法说明"},
    "paused": {"en": "Paused", "zh": "暂停"},
    "resume": {"en": "Resume", "zh": "继续游戏"},
    "restart": {"en": "Restart", "zh": "重新开始"},
    "menu": {"en": "Main menu", "zh": "返回主页"},
    "gameover": {"en": "Game Over", "zh": "游戏结束"},
    "score": {"en": "SCORE", "zh": "本局得分"},
    "best": {"en": "BEST", "zh": "最高分"},
    "again": {"en": "Play again", "zh": "再来一局"},
    "rate_question": {"en": "Enjoying Brisel Puzzle?\nA few stars would\nmake our day!",
                      "zh": "喜欢方块拼拼乐吗？\n给我们打个五星好评，\n是对我们最大的鼓励！"},
    "rate_yes": {"en": "Rate now", "zh": "去评分"},
    "rate_no": {"en": "Later", "zh": "以后再说"},
    "newrecord": {"en": "NEW RECORD!", "zh": "新纪录！"},
    "praise2": {"en": "Nice!", "zh": "干得好！"},
    "praise3": {"en": "Great!", "zh": "太棒了！"},
    "praise4": {"en": "Excellent!", "zh": "真厉害！"},
    "praise5": {"en": "Unbelievable!", "zh": "不可思议！"},
    "howto_title": {"en": "How to play", "zh": "玩法说明"},
    "howto_steps": {
        "en": [
            "Drag a piece\nonto the board.",
            "Fill a whole row\nor column to clear it.",
            "Clear several lines\nat once for a bonus!",
            "No room for any piece?\nThen the game is over.",
        ],
        "zh": [
            "把下方的方块拖到棋盘上。",
            "填满一整行或一整列，\n就能把它消除。",
            "一次消除多行，\n得分大幅提升！",
            "没有方块放得下时，\n游戏结束。",
        ],
    },
    "howto_modes": {
        "en": "Hexagon: lines run three ways.\nGems: where two cleared lines cross,\na gem stays. Clear it to blast\nits whole row and column!",
        "zh": "六边形模式：三个方向都能消除。\n宝石模式：两条线同时消除的交叉处\n会留下宝石，再次消除它，\n整行整列一起炸开！",
    },
    "tap_to_close": {"en": "Tap anywhere to close", "zh": "点击任意处关闭"},
    # The desktop program's own dialogs and notes.
    "exit_question": {"en": "Leave Brisel Puzzle?", "zh": "要退出方块拼拼乐吗？"},
    "exit_yes": {"en": "Quit", "zh": "退出"},
    "exit_no": {"en": "Play on", "zh": "继续玩"},
    "leaders_title": {"en": "Best scores", "zh": "最高分"},
    "toast_saved": {"en": "Screenshot saved in your Pictures folder",
                    "zh": "截图已保存到“图片”文件夹"},
    "toast_unsaved": {"en": "The screenshot could not be saved", "zh": "截图未能保存"},
    "toast_link": {"en": "The link could not be opened", "zh": "无法打开链接"},
}


def t(key, lang):
    return TEXTS[key][lang]
