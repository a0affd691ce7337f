/*
 * Holds the guide's pages in contents order and maps a window's help context to its page by a
 * linear search of that table.
 */
#include "common/help_topics.h"

#include <array>

namespace vesk {
namespace {

// The array holds views onto string literals with static storage, so the span that guidePages
// returns stays valid for the whole run.
constexpr std::array kPages = {
    GuidePage{"index.html", "Содержание", 0},
    GuidePage{"getting-started.html", "Начало работы", 0},
    GuidePage{"connection.html", "Настройка соединения и пароль", kHelpConnection},
    GuidePage{"device-page.html", "Главное окно и страница устройства", kHelpMainWindow},
    GuidePage{"clock.html", "Дата и время", kHelpDateTime},
    GuidePage{"text-editor.html", "Редактор текста параметра", kHelpTextEditor},
    GuidePage{"journals.html", "Журналы и их экспорт", 0},
    GuidePage{"journal-diagram.html", "Диаграмма событий", kHelpJournalDiagram},
    GuidePage{"configuration-editor.html", "Импорт и редактор конфигурации",
              kHelpConfigurationEditor},
    GuidePage{"writing.html", "Запись конфигурации", 0},
    GuidePage{"projects.html", "Файлы проекта", 0},
    GuidePage{"module-setup.html", "Настройка модулей", kHelpModuleSetup},
    GuidePage{"logic-writer.html", "Загрузка логики", kHelpLogicWriter},
    GuidePage{"report.html", "Отчет: карта сигналов", kHelpReport},
    GuidePage{"line-scan.html", "Поиск устройств на линии", kHelpLineScan},
    GuidePage{"exchange-monitor.html", "Монитор обмена", kHelpExchangeMonitor},
    GuidePage{"command-line.html", "Командная строка: vesk", 0},
    GuidePage{"messages.html", "Сообщения программы", 0},
};

}  // namespace

std::span<const GuidePage> guidePages() { return kPages; }

std::string_view guidePageForContext(int context) {
  // Context 0 never matches, although several pages carry it, so 0 and any unknown context give
  // the start page. kHelpDateTime (15) gives "clock.html".
  for (const GuidePage& page : kPages)
    if (context != 0 && page.context == context) return page.file;
  return kGuideStartPage;
}

}  // namespace vesk
