#pragma once

#include "book/core/LinkCheck.h"

#include <QList>
#include <QString>

// The kind of a link problem: its text with the names it quotes and the reason it gives after a
// colon left out, so problems that differ only in a name go together. Brackets stay: some hold a
// reason, others a part of the kind, as in "(file:)".
QString linkProblemKind(const QString& problem);

// The problems as a spreadsheet takes them: a line each, page, link and problem separated by
// tabs. A tab or a line break inside a field becomes a space, so each problem stays one line.
QString linkProblemsAsText(const QList<LinkProblem>& problems);
