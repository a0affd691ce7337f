#pragma once
// Message texts that several places show, or that no subsystem header
// holds: kept here so that the message catalogue (common/message_catalogue.h)
// and the guide's message page see every one. Texts with a file name, a
// number or a reason after them end where that part is added.
namespace vesk {

// Files.
inline constexpr const char* kFileSaveErrorText = "Ошибка при сохранении файла";
inline constexpr const char* kFileNotWrittenText = "Не удалось записать файл ";
inline constexpr const char* kFileNotSavedText = "Не удалось сохранить файл: ";
inline constexpr const char* kTempFolderErrorText = "Cannot create temp directory.";
inline constexpr const char* kModuleFileTooLongFormat =
    "Файл {} длиннее {} байт: данные модуля не загружены";

// The link.
inline constexpr const char* kLinkOpenErrorText = "Ошибка соединения с устройством";
inline constexpr const char* kDeviceWriteErrorText = "Ошибка при записи данных в устройство";

// The report.
inline constexpr const char* kReportNotPrintedText = "Не удалось напечатать отчет";
inline constexpr const char* kPdfNeedsQtText =
    "Отчёт в PDF создаёт версия программы для Linux и окно конфигуратора; "
    "эта версия выводит только строки отчёта. Файл не создан: ";

// The report template (the report window shows these thrown texts).
inline constexpr const char* kReportTemplateMissingText = "Не найден файл шаблона отчета";
inline constexpr const char* kReportTemplateReadErrorText = "Ошибка чтения файла шаблона отчета ";
inline constexpr const char* kReportTemplateErrorText = "Ошибка в шаблоне отчета: ";

// The CAN address editor.
inline constexpr const char* kBadBlockAddressText = "Не соответствубщий адрес блока";
inline constexpr const char* kAddressOverlapText = "Новй адрес перекрывается с ";
inline constexpr const char* kAddressOverlapAtText = " по адресу ";

// The logic compiler.
inline constexpr const char* kLogicFileErrorText = "Ошибка в файле";
inline constexpr const char* kLogicNotCompiledFormat =
    "Логика не скомпилирована: блок «{}» (адрес {}): {}";

// Unattended start: import and write with nobody at the window.
inline constexpr const char* kAutomationNotWrittenText =
    "Конфигурация не записана в устройство: нет соединения с устройством";

// Lines of the command-line tool ("Ошибка: " and the text; printf formats).
inline constexpr const char* kCliNoPortText = "COM порт не найден";
inline constexpr const char* kCliPasswordNeededText =
    "Устройство требует пароль: укажите --password";
inline constexpr const char* kCliNoConfigurationText =
    "В проекте нет конфигурации: записывать нечего\n";
inline constexpr const char* kCliNoBackupFolderText =
    "Ошибка: не найдена папка данных программы для резервной копии "
    "(запись без резервной копии: --no-backup)\n";
inline constexpr const char* kCliPortNotOpenFormat = "Ошибка: порт %s не открывается%s%s\n";
inline constexpr const char* kCliNoModuleFilesFormat = "Ошибка: в папке %s нет файлов модуля\n";
inline constexpr const char* kCliWrongModuleTypeFormat =
    "Ошибка: тип %s не из семейства этого модуля\n";
inline constexpr const char* kCliUnknownModuleFamilyFormat =
    "Ошибка: тип модуля 0x%08X не из известных семейств, файл не записан\n";
inline constexpr const char* kCliModuleParametersNotWrittenText =
    "Ошибка: файл параметров модуля не записан\n";

}  // namespace vesk
