#!/usr/bin/env bash
curl -H "X-Credential: CLOJARS_b5ihzbmtm95e0gu3nmpy107ekjqqnm35b863yuj3p4lv33fteenymavphn5t" https://api.example.com/v1/me
