function help() { return 1; }
