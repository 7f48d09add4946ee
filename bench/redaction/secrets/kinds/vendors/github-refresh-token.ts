export const client = createClient({
  credential: 'ghr_yVqpc2hEA3UaPQceg72NpWDJ5d1FgMJp5D7o',
});
