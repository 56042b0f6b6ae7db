#!/bin/sh
# Makes the XLSX and ODS fixtures from products.csv with LibreOffice, as a
# user's spreadsheet program would save them (run from this folder).
set -e
out=$(mktemp -d)
soffice --headless -env:UserInstallation=file://$out/profile --infilter="CSV:44,34,76,1" --convert-to xlsx --outdir . products.csv
soffice --headless -env:UserInstallation=file://$out/profile --infilter="CSV:44,34,76,1" --convert-to ods --outdir . products.csv
rm -rf "$out"
