#ifndef BRANCHES_H
#define BRANCHES_H
#include "config.h"
#define LEVEL 2
#define TWICE (LEVEL * 2)
#define CALL(x) (x + 1)
#if defined(Q_OS_WIN) || (defined Q_OS_MACOS && !defined(Q_OS_IOS))
QIcon w(":/w.png");
#elif LEVEL >= 3 ? TWICE : 0x10 >> 2
QIcon l(":/l.png");
#elifdef SHOW_SPLASH
QIcon s(":/s.png");
#else
QIcon e(":/e.png");
#endif
#undef LEVEL
#if QT_VERSION >= QT_VERSION_CHECK(6, 2, 0) && CALL(1) && 1'000u == 1000 && '\n'
QIcon q(":/q.png");
#endif
#endif
