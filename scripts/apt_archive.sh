# Sourced: finds the package archive this machine's apt is configured with,
# so that a system made with debootstrap fetches from the same place as the
# machine itself and from nowhere else.
#
# apt reads its own sources (one-line /etc/apt/sources.list and *.list
# files, deb822 *.sources files, "Enabled: no" honoured); --no-release-info
# lists every configured source, not only those fetched by apt-get update.

# Prints the URI of the first configured binary source of the given suite, or
# explains on stderr and fails when there is none.
configured_archive() {
  local suite=$1 uri
  uri=$(apt-get indextargets --no-release-info \
    --format '$(TARGET_OF) $(RELEASE) $(REPO_URI)' 2>/dev/null |
    awk -v suite="$suite" '$1 == "deb" && $2 == suite { print $3; exit }')
  if [[ -z "$uri" ]]; then
    echo "No apt source for the suite $suite is configured on this machine" \
      "(/etc/apt/sources.list, /etc/apt/sources.list.d/*.list or *.sources)." \
      "Add the machine's Debian archive there, then run this again." >&2
    return 1
  fi
  echo "$uri"
}
