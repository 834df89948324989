/*
 * Supplies the fixed Swedish display lists for a session's conditions: 14 weather texts, calm plus
 * eight wind directions, three sleep levels and five performance grades from worst to best. Each
 * list is a function-local static built on the first call, so the references returned stay valid
 * for the rest of the program, and the stored values are positions into these lists.
 */
#include "model/ConditionTexts.h"

const QStringList &ConditionTexts::Weather()
{
    static const QStringList texts = {
        QStringLiteral("Soligt"),
        QStringLiteral("Mulet och regn"),
        QStringLiteral("Mulet"),
        QStringLiteral("Regnskurar"),
        QStringLiteral("Molnigt"),
        QStringLiteral("Halvklart till mulet"),
        QStringLiteral("Växlande molnighet"),
        QStringLiteral("Byar av snöblandat regn"),
        QStringLiteral("Mulet och snöblandat regn"),
        QStringLiteral("Snöbyar"),
        QStringLiteral("Mulet och snöfall"),
        QStringLiteral("Åskskurar"),
        QStringLiteral("Mulet och regn med åska"),
        QStringLiteral("Dimma"),
    };
    return texts;
}

const QStringList &ConditionTexts::WindDirections()
{
    // "Vindstilla" comes first, followed by the eight directions.
    static const QStringList texts = {
        QStringLiteral("Vindstilla"),      QStringLiteral("Sydlig vind"),      QStringLiteral("Sydvästlig vind"),
        QStringLiteral("Västlig vind"),    QStringLiteral("Nordvästlig vind"), QStringLiteral("Nordlig vind"),
        QStringLiteral("Nordöstlig vind"), QStringLiteral("Östlig vind"),      QStringLiteral("Sydöstlig vind"),
    };
    return texts;
}

const QStringList &ConditionTexts::Sleep()
{
    static const QStringList texts = {QStringLiteral("Dålig vila"), QStringLiteral("Ok vila"), QStringLiteral("Bra vila")};
    return texts;
}

const QStringList &ConditionTexts::Performance()
{
    // Ordered from worst to best, so a higher index is a better performance.
    static const QStringList texts = {QStringLiteral("Mycket dåligt"), QStringLiteral("Dåligt"), QStringLiteral("Medel"),
                                      QStringLiteral("Bra"), QStringLiteral("Mycket bra")};
    return texts;
}
