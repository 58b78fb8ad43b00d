#!/usr/bin/env bash
# demo-data.sh [program-folder] [date]
# Fills the default data package of a program folder (default build/Vidorra) with a week of
# made-up listings for its ten channels, so the program has something to show without a
# converter: the week of the given date (default today), one listing file per channel in the
# form the program reads (Windows-1251, CR LF, one section per day). Existing listing files
# of that week are replaced; nothing else is touched. Generated, never committed.
set -euo pipefail

dir=${1:-"$(dirname "$0")/../build/Vidorra"}
day=${2:-$(date +%F)}
package="$dir/Data/Default"
[ -d "$package" ] || { echo "no data package in $package (build the program first)" >&2; exit 1; }

# Monday of the week, then its folder name DD.MM.YYYY.
dow=$(date -d "$day" +%u)
monday=$(date -d "$day -$((dow - 1)) days" +%F)
week="$package/$(date -d "$monday" +%d.%m.%Y)"
mkdir -p "$week"

titles_news=("Новости" "Хроника дня" "Утренние новости" "События. Итоги" "Сводка за неделю")
titles_film=("Х/ф \"Тихий берег\"" "Х/ф \"Последний рейс\" (премьера)" "Х/ф \"Дом у реки\"" "Т/с \"Тихая улица\"" "Т/с \"Дело о пропавшем ключе\"")
titles_kids=("М/ф \"Весёлый паровозик\"" "Колыбельная для зверят" "М/с \"Лесные жители\"" "Сказка за сказкой")
titles_sport=("Футбол. Лига чемпионов. Финал" "Хоккей. Чемпионат мира" "Спортивное обозрение" "Теннис. Открытый турнир")
titles_misc=("Погода" "Д/ф \"Тайны океана\"" "Концерт юбилейный" "Клуб знатоков" "Ток-шоу \"Мнение\"" "Музыкальная волна" "Путешествия с друзьями" "Кулинарный поединок" "Вечерний разговор")
notes=("Ведущий — Иван Петров." "Повтор от субботы." "В главных ролях: А. Смирнова, П. Орлов." "" "" "Прямая трансляция." "")

# pick <result variable> <seed> <array name>: one element of the array, chosen by the seed.
pick() {
  local -n out=$1
  local -n list=$3
  out=${list[$(( $2 % ${#list[@]} ))]}
}

for ch in 0 1 2 3 4 5 6 7 8 9; do
  file="$week/channel$ch.vdg"
  {
    for d in 0 1 2 3 4 5 6; do
      date_text=$(date -d "$monday +$d days" +%d.%m.%Y)
      printf '[%s]\r\n' "$date_text"
      minute=$(( 6 * 60 + (ch * 5) % 30 ))
      slot=0
      while [ $minute -lt $(( 26 * 60 )) ]; do
        seed=$(( ch * 131 + d * 37 + slot * 17 + (ch + 3) * slot * slot ))
        case $(( (seed / 3 + ch) % 6 )) in
          0) pick title "$seed" titles_news ;;
          1) pick title "$seed" titles_film ;;
          2) pick title "$seed" titles_kids ;;
          3) pick title "$seed" titles_sport ;;
          *) pick title "$seed" titles_misc ;;
        esac
        length=$(( 15 + (seed % 8) * 15 ))
        printf -v key '%02d:%02d' $(( (minute / 60) % 24 )) $(( minute % 60 ))
        if [ $(( seed % 3 )) -eq 0 ]; then
          e=$(( minute + length ))
          printf -v key '%s-%02d:%02d' "$key" $(( (e / 60) % 24 )) $(( e % 60 ))
        fi
        pick note "$(( seed / 5 ))" notes
        value=$title
        [ $(( seed % 23 )) -eq 0 ] && value="{1}$value"
        [ -n "$note" ] && value="$value|$note"
        printf '%s=%s\r\n' "$key" "$value"
        minute=$(( minute + length ))
        slot=$(( slot + 1 ))
      done
      printf '03:00=***\r\n\r\n'
    done
  } | iconv -f UTF-8 -t CP1251 > "$file"
done
echo "$week"
