export const client = createClient({
  credential: 'xoxp-32058445247-35623406705-511998132288-5ddbd4ca2b237967b9a9fe97e2f75962',
});
