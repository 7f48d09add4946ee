#!/usr/bin/env bash
curl -H "X-Credential: glrt-v8fzvU6neMFJQ9gXssTm" https://api.example.com/v1/me
