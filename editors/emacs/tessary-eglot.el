;;; tessary-eglot.el --- Tessary's language server in Eglot  -*- lexical-binding: t; -*-

;;; Commentary:

;; Load this from your init file, then M-x eglot in a QML, .qrc or .ui buffer.  Eglot runs one
;; server per buffer, so only the modes that have no other server are given to tessary here; add
;; c++-mode, js-mode, html-mode or css-mode to the list to have tessary there instead of their
;; usual server.

;;; Code:

(require 'eglot)

(add-to-list 'auto-mode-alist '("\\.\\(qrc\\|ui\\)\\'" . nxml-mode))

(add-to-list 'eglot-server-programs
             '((qml-mode qml-ts-mode nxml-mode) . ("tessary" "lsp")))

(provide 'tessary-eglot)

;;; tessary-eglot.el ends here
