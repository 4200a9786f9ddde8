#!/usr/bin/env python3
"""Writes the client's own language files (UTF-8 XML, a handful of tray texts each).
Usage: make_languages.py OUTPUT.xml ...  The language is the file name without ".xml"."""
import os
import sys
from xml.sax.saxutils import escape, quoteattr

KEYS = ("OpenFolder", "UpToDate", "Syncing", "SyncError", "Quit")

# language -> (code, name in the language, texts in the order of KEYS)
TEXTS = {
    "arabic": ("ar", "العربية", ("فتح مجلد Tandu", "جميع الملفات محدّثة", "جارٍ مزامنة الملفات…", "خطأ في المزامنة", "إنهاء")),
    "chinese": ("zh", "中文", ("打开 Tandu 文件夹", "所有文件均已是最新", "正在同步文件…", "同步错误", "退出")),
    "english": ("en", "English", ("Open Tandu folder", "All files are up to date", "Syncing files…", "Sync error", "Quit")),
    "french": ("fr", "Français", ("Ouvrir le dossier Tandu", "Tous les fichiers sont à jour", "Synchronisation des fichiers…", "Erreur de synchronisation", "Quitter")),
    "german": ("de", "Deutsch", ("Tandu-Ordner öffnen", "Alle Dateien sind aktuell", "Dateien werden synchronisiert…", "Synchronisierungsfehler", "Beenden")),
    "indonesian": ("id", "Bahasa Indonesia", ("Buka folder Tandu", "Semua file sudah terbaru", "Menyinkronkan file…", "Kesalahan sinkronisasi", "Keluar")),
    "italian": ("it", "Italiano", ("Apri la cartella Tandu", "Tutti i file sono aggiornati", "Sincronizzazione dei file…", "Errore di sincronizzazione", "Esci")),
    "japanese": ("ja", "日本語", ("Tandu フォルダーを開く", "すべてのファイルは最新です", "ファイルを同期しています…", "同期エラー", "終了")),
    "korean": ("ko", "한국어", ("Tandu 폴더 열기", "모든 파일이 최신 상태입니다", "파일 동기화 중…", "동기화 오류", "종료")),
    "malay": ("ms", "Bahasa Melayu", ("Buka folder Tandu", "Semua fail adalah terkini", "Menyegerakkan fail…", "Ralat penyegerakan", "Keluar")),
    "polish": ("pl", "Polski", ("Otwórz folder Tandu", "Wszystkie pliki są aktualne", "Synchronizowanie plików…", "Błąd synchronizacji", "Zakończ")),
    "portuguese": ("pt", "Português", ("Abrir a pasta Tandu", "Todos os ficheiros estão atualizados", "A sincronizar ficheiros…", "Erro de sincronização", "Sair")),
    "russian": ("ru", "Русский", ("Открыть папку Tandu", "Все файлы актуальны", "Синхронизация файлов…", "Ошибка синхронизации", "Выход")),
    "serbian": ("sr", "Српски", ("Отвори Tandu фасциклу", "Све датотеке су ажурне", "Синхронизација датотека…", "Грешка при синхронизацији", "Излаз")),
    "spanish": ("es", "Español", ("Abrir la carpeta Tandu", "Todos los archivos están actualizados", "Sincronizando archivos…", "Error de sincronización", "Salir")),
    "thai": ("th", "ไทย", ("เปิดโฟลเดอร์ Tandu", "ไฟล์ทั้งหมดเป็นปัจจุบันแล้ว", "กำลังซิงค์ไฟล์…", "การซิงค์ผิดพลาด", "ออก")),
    "turkish": ("tr", "Türkçe", ("Tandu klasörünü aç", "Tüm dosyalar güncel", "Dosyalar eşitleniyor…", "Eşitleme hatası", "Çıkış")),
    "vietnamese": ("vi", "Tiếng Việt", ("Mở thư mục Tandu", "Tất cả tệp đã được cập nhật", "Đang đồng bộ tệp…", "Lỗi đồng bộ", "Thoát")),
}


def language_file(code, name, texts):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<TanduClientLanguage code=%s name=%s>" % (quoteattr(code), quoteattr(name))]
    lines += ["  <Text id=%s>%s</Text>" % (quoteattr(key), escape(text)) for key, text in zip(KEYS, texts)]
    lines.append("</TanduClientLanguage>")
    return ("\r\n".join(lines) + "\r\n").encode("utf-8")


def main(paths):
    for path in paths:
        language = os.path.basename(path)[:-len(".xml")]
        if language not in TEXTS:
            sys.exit("make_languages.py: no texts for '%s' (%s)" % (language, path))
        os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
        with open(path, "wb") as f:
            f.write(language_file(*TEXTS[language]))


if __name__ == "__main__":
    main(sys.argv[1:])
